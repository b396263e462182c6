#include "analysis/room/room_parameters.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "analysis/room/band_filter_bank.h"

namespace quarvel::analysis {
namespace {

// The noise must lie this far below a fit range's lower end: 35 dB of range for T20 and 45 dB
// for T30, as ISO 3382 asks.
constexpr double kNoiseMarginDb = 10;
// A band needs this many periods of its lower edge after the onset to hold a decay.
constexpr double kPeriodsPerBand = 4;
constexpr std::size_t kFitPoints = 2000;
// Less range than EDT needs is what the fluctuations of steady noise give: no decay at all.
constexpr double kLeastDecayDb = 10 + kNoiseMarginDb;

std::optional<double> Ratio(double early, double late) {
  if (!(early > 0 && late > 0)) return std::nullopt;
  return 10 * std::log10(early / late);
}

// The band's decay and its parameters, or why it has none.
void Analyse(std::span<const double> signal, double rate_hz, BandParameters& band) {
  try {
    band.decay.emplace(signal, rate_hz);
  } catch (const std::invalid_argument& e) {
    band.problem = e.what();
    return;
  }
  if (const double range = band.decay->PeakToNoiseDb(); range < kLeastDecayDb) {
    band.decay.reset();
    band.problem = "only " + std::to_string(static_cast<int>(std::floor(range))) + " dB above the noise, less than " +
                   std::to_string(static_cast<int>(kLeastDecayDb)) + " dB";
    return;
  }
  band.parameters = ParametersOf(*band.decay);
}

}  // namespace

std::optional<DecayFit> FitDecay(const EnergyDecay& decay, double upper_db, double lower_db) {
  if (decay.PeakToNoiseDb() < -lower_db + kNoiseMarginDb) return std::nullopt;
  const double rate_hz = decay.Rate();
  // The curve falls monotonically: its range is found on the energy, without logarithms.
  const double total = decay.TotalEnergy();
  const double upper = total * std::pow(10.0, upper_db / 10), lower = total * std::pow(10.0, lower_db / 10);
  const std::size_t size = decay.Truncation();
  const auto first_below = [&decay, size](double level) {
    std::size_t low = 0, high = size;  // the first sample whose energy from it on is below level
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (decay.EnergyFromSample(middle) < level) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  };
  const std::size_t first = first_below(upper);
  const std::size_t end = first_below(lower);
  if (end == size || end - first < 2) return std::nullopt;
  // A smooth curve: a few thousand of its points give the line as all of them would.
  const std::size_t stride = std::max<std::size_t>(1, (end - first) / kFitPoints);
  long double st = 0, sl = 0, stt = 0, sll = 0, stl = 0, n = 0;
  for (std::size_t k = first; k < end; k += stride) {
    const long double t = static_cast<long double>(k) / rate_hz, l = decay.SchroederDbAt(k);
    st += t;
    sl += l;
    stt += t * t;
    sll += l * l;
    stl += t * l;
    ++n;
  }
  if (n < 2) return std::nullopt;
  const long double covariance = n * stl - st * sl;
  const long double slope = covariance / (n * stt - st * st);
  if (!(slope < 0)) return std::nullopt;
  const long double intercept = (sl - slope * st) / n;
  const double start_s = static_cast<double>(first) / rate_hz, end_s = static_cast<double>(end - 1) / rate_hz;
  return DecayFit{static_cast<double>(-60 / slope),
                  static_cast<double>(covariance / std::sqrt((n * stt - st * st) * (n * sll - sl * sl))),
                  start_s,
                  end_s,
                  static_cast<double>(intercept + slope * start_s),
                  static_cast<double>(intercept + slope * end_s)};
}

RoomParameters ParametersOf(const EnergyDecay& decay) {
  RoomParameters p;
  p.edt = FitDecay(decay, 0, -10);
  p.t20 = FitDecay(decay, -5, -25);
  p.t30 = FitDecay(decay, -5, -35);
  const double total = decay.TotalEnergy();
  p.c50_db = Ratio(total - decay.EnergyFrom(0.050), decay.EnergyFrom(0.050));
  p.c80_db = Ratio(total - decay.EnergyFrom(0.080), decay.EnergyFrom(0.080));
  if (total > 0) {
    p.d50_percent = 100 * (total - decay.EnergyFrom(0.050)) / total;
    p.ts_ms = 1000 * decay.FirstMoment() / total;
  }
  return p;
}

RoomAcoustics AnalyseRoom(std::span<const double> response, double rate_hz, BandSpacing spacing) {
  const std::optional<std::size_t> onset = OnsetOf(response);
  if (!onset) throw std::invalid_argument("The response is silent.");
  const std::span<const double> from_onset = response.subspan(*onset);
  const double length_s = static_cast<double>(from_onset.size()) / rate_hz;

  RoomAcoustics result;
  BandFilterBank bank(from_onset, rate_hz, spacing);
  for (std::size_t i = 0; i < bank.Bands().size(); ++i) {
    BandParameters band{bank.Bands()[i], std::nullopt, {}, {}};
    if (length_s * band.band->lower_hz < kPeriodsPerBand) {
      band.problem = "too short for this band";
      result.bands.push_back(std::move(band));
      continue;
    }
    Analyse(bank.Filtered(i), rate_hz, band);
    result.bands.push_back(std::move(band));
  }
  BandParameters broadband{std::nullopt, std::nullopt, {}, {}};
  Analyse(from_onset, rate_hz, broadband);
  const bool any = broadband.decay.has_value() ||
                   std::any_of(result.bands.begin(), result.bands.end(), [](const BandParameters& b) { return b.decay.has_value(); });
  if (!any) throw std::invalid_argument("The response holds no decay in any band: " + broadband.problem + ".");
  result.bands.push_back(std::move(broadband));
  return result;
}

}  // namespace quarvel::analysis
