/*
 * Lays out octave and third-octave bands, gives the gain of a band filter at a frequency, and
 * lists the class 1 attenuation limits to hold it against. Centres, edges and limit frequencies
 * are all powers of one ratio, kG, so bands of either spacing share the same formulas. BandGain
 * takes its shape from a band's centre and upper edge, and its cut-off frequencies tell callers
 * which range is worth computing.
 */
#include "analysis/room/octave_bands.h"

#include <array>
#include <cmath>

namespace quarvel::analysis {
namespace {

// About 1.9953 rather than 2, so that ten third-octaves make exactly a factor of 10.
const double kG = std::pow(10.0, 0.3);
constexpr int kButterworthOrder = 3;

struct BandRange {
  // Indices run from first to last inclusive, and nominal must hold a value for each: −5 … 4 needs
  // 10, −16 … 13 needs 30.
  int first_index;  // x of 1000·G^(x/b)
  int last_index;
  const double* nominal;
};

constexpr std::array<double, 10> kOctaveNominal = {31.5, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
constexpr std::array<double, 30> kThirdNominal = {25,   31.5, 40,   50,   63,   80,    100,   125,   160,  200,
                                                  250,  315,  400,  500,  630,  800,   1000,  1250,  1600, 2000,
                                                  2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

BandRange RangeOf(BandSpacing spacing) {
  if (spacing == BandSpacing::Octave) return {-5, 4, kOctaveNominal.data()};
  return {-16, 13, kThirdNominal.data()};
}

// Breakpoints of the octave filter's limits as powers of G, with class 1's attenuation bounds.
struct Breakpoint {
  double octave_power;
  // Negative where the filter may amplify slightly; an empty maximum means any greater attenuation
  // passes.
  double minimum_db;
  std::optional<double> maximum_db;
};
const std::array<Breakpoint, 9> kClassOne = {{{0, -0.4, 0.4},
                                              {1.0 / 8, -0.4, 0.5},
                                              {1.0 / 4, -0.4, 0.7},
                                              {3.0 / 8, -0.4, 1.4},
                                              {1.0 / 2, 1.2, 5.3},
                                              {1, 16.6, std::nullopt},
                                              {2, 40.5, std::nullopt},
                                              {3, 60.0, std::nullopt},
                                              {4, 70.0, std::nullopt}}};

}  // namespace

int BandsPerOctave(BandSpacing spacing) { return spacing == BandSpacing::Octave ? 1 : 3; }

std::vector<Band> BandsBelowNyquist(BandSpacing spacing, double rate_hz) {
  const BandRange range = RangeOf(spacing);
  const double b = BandsPerOctave(spacing);
  std::vector<Band> bands;
  for (int x = range.first_index; x <= range.last_index; ++x) {
    // b is a double, so x / b keeps its fraction: x = −16 with b = 3 gives 25.1 Hz, nominally 25.
    const double centre = 1000.0 * std::pow(kG, x / b);
    const double half = std::pow(kG, 1.0 / (2 * b));
    const Band band{range.nominal[x - range.first_index], centre, centre / half, centre * half};
    // The whole band must fit: the 16 kHz octave reaches 22 387 Hz, so it is dropped at 44.1 kHz
    // and kept at 48 kHz.
    if (band.upper_hz < rate_hz / 2) bands.push_back(band);
  }
  return bands;
}

// per_edge_ scales x to 1 at the upper edge and −1 at the lower, where the gain is therefore 1/√2,
// or −3 dB.
BandGain::BandGain(const Band& band)
    : centre_hz_(band.centre_hz),
      per_centre_(1 / band.centre_hz),
      per_edge_(1 / (band.upper_hz / band.centre_hz - band.centre_hz / band.upper_hz)) {}

double BandGain::operator()(double f_hz) const {
  // Keeps 1 / omega finite; the gain tends to 0 there anyway.
  if (f_hz <= 0) return 0.0;
  const double omega = f_hz * per_centre_;
  const double x = (omega - 1 / omega) * per_edge_;
  double power = 1;
  for (int i = 0; i < kButterworthOrder; ++i) power *= x * x;
  return 1.0 / std::sqrt(1.0 + power);
}

// −100 dB where x^(2·order) = 10^10; Ω − 1/Ω = x/per_edge solved for Ω, and the gain is
// symmetric in log frequency.
double BandGain::HighestHz() const {
  // For the 1 kHz octave c is 32.7, which puts the limits near 32.7 kHz and 31 Hz. The upper one
  // can lie above Nyquist, so callers must clamp it.
  const double c = std::pow(1e10, 1.0 / (2 * kButterworthOrder)) / per_edge_;
  return centre_hz_ * (c + std::sqrt(c * c + 4)) / 2;
}

double BandGain::LowestHz() const { return centre_hz_ * centre_hz_ / HighestHz(); }

std::vector<AttenuationLimits> ClassOneLimits(const Band& band, BandSpacing spacing) {
  const double b = BandsPerOctave(spacing);
  // Fractional bands stretch the octave's breakpoints by the ratio of the bands' half-widths.
  const double stretch = (std::pow(kG, 1 / (2 * b)) - 1) / (std::pow(kG, 0.5) - 1);
  std::vector<AttenuationLimits> limits;
  for (const Breakpoint& point : kClassOne) {
    const double omega = 1 + stretch * (std::pow(kG, point.octave_power) - 1);
    limits.push_back({band.centre_hz * omega, point.minimum_db, point.maximum_db});
    // Mirrors the point below the centre, except for the centre itself, which would appear twice.
    // The list is thus not sorted by frequency.
    if (point.octave_power > 0) limits.push_back({band.centre_hz / omega, point.minimum_db, point.maximum_db});
  }
  return limits;
}

}  // namespace quarvel::analysis
