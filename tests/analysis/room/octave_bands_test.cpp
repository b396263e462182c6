/*
 * Checks which octave and third-octave bands a sample rate can hold, and that the filters built
 * for them stay within their attenuation limits. The first test looks at the band list alone: its
 * ends, its edges and its distance from half the rate. The second sends a unit impulse through the
 * bank, so each output is that filter's own impulse response and its spectrum can be held against
 * the limits.
 */
#include "analysis/room/octave_bands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "analysis/room/band_filter_bank.h"

namespace quarvel::analysis {
namespace {

TEST(OctaveBandsTest, NamesTheBandsTheRateHoldsFromTheLowestUp) {
  struct Case {
    BandSpacing spacing;
    double rate;
    std::size_t count;
    double first, last;
  };
  // A band counts only if its upper edge stays below half the rate: at 8000 Hz the list ends at
  // 3150, because the 4 kHz band would reach past 4000 Hz.
  const Case cases[] = {{BandSpacing::Octave, 48000, 10, 31.5, 16000},
                        {BandSpacing::Octave, 44100, 9, 31.5, 8000},  // 16 kHz's upper edge is 22.6 kHz
                        {BandSpacing::Third, 48000, 30, 25, 20000},
                        {BandSpacing::Third, 44100, 29, 25, 16000},
                        {BandSpacing::Third, 8000, 22, 25, 3150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const std::vector<Band> bands = BandsBelowNyquist(c.spacing, c.rate);
    ASSERT_EQ(bands.size(), c.count);
    EXPECT_EQ(bands.front().nominal_hz, c.first);
    EXPECT_EQ(bands.back().nominal_hz, c.last);
    for (const Band& band : bands) {
      EXPECT_NEAR(band.centre_hz / band.nominal_hz, 1, 0.03) << band.nominal_hz;
      // The centre is the geometric mean of the edges, so the tolerance scales with its square.
      EXPECT_NEAR(band.lower_hz * band.upper_hz, band.centre_hz * band.centre_hz, 1e-6 * band.centre_hz * band.centre_hz);
      EXPECT_LT(band.upper_hz, c.rate / 2);
    }
  }
  // Sixteen third-octave steps lead from 25 Hz at index 0 to 1000 Hz, where exact and nominal
  // centre agree.
  EXPECT_DOUBLE_EQ(BandsBelowNyquist(BandSpacing::Third, 48000)[16].centre_hz, 1000);
}

// The filters as applied: an impulse in the middle of a response through the bank, its
// spectrum taken by a direct sum at each limit's frequency.
TEST(OctaveBandsTest, FilteredImpulseKeepsToTheClassOneMaskOfEveryBand) {
  constexpr double kRate = 48000;
  // Two seconds with the impulse in the middle leave one second on each side for the ringing of a
  // zero-phase filter, which spreads both ways.
  const std::size_t length = 2 * static_cast<std::size_t>(kRate), middle = length / 2;
  std::vector<double> impulse(length);
  impulse[middle] = 1;
  for (BandSpacing spacing : {BandSpacing::Octave, BandSpacing::Third}) {
    BandFilterBank bank(impulse, kRate, spacing);
    for (std::size_t i = 0; i < bank.Bands().size(); ++i) {
      const Band& band = bank.Bands()[i];
      SCOPED_TRACE(band.nominal_hz);
      const std::vector<double> out = bank.Filtered(i);
      for (std::size_t k = 1; k < 2000; ++k) ASSERT_NEAR(out[middle - k], out[middle + k], 1e-9);  // zero phase
      for (const AttenuationLimits& limit : ClassOneLimits(band, spacing)) {
        if (limit.f_hz >= kRate / 2) continue;
        std::complex<double> sum;
        for (std::size_t n = 0; n < length; ++n) {
          // Time counts from the impulse, and n becomes a double first because an unsigned
          // difference would wrap for the samples before the middle.
          sum += out[n] * std::polar(1.0, -2 * std::numbers::pi * limit.f_hz * (static_cast<double>(n) - middle) / kRate);
        }
        const double attenuation_db = -20 * std::log10(std::abs(sum));
        EXPECT_GE(attenuation_db, limit.minimum_db - 0.01) << limit.f_hz;
        // A limit without a maximum bounds the attenuation from below only.
        if (limit.maximum_db) {
          EXPECT_LE(attenuation_db, *limit.maximum_db + 0.01) << limit.f_hz;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quarvel::analysis
