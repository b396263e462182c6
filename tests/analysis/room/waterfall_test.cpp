#include "analysis/room/waterfall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace quarvel::analysis {
namespace {

constexpr double kRate = 48000;

// A resonance that rings with e^(−σt): what is left of it after t has the same spectrum times
// e^(−σt), so each slice lies 20·log10(e)·σ·t below the first at the resonance.
TEST(WaterfallTest, ARingingResonanceFallsByItsDecayFromSliceToSlice) {
  const double f0 = 1500, sigma = 60;  // 60 /s: 521 dB/s
  std::vector<double> response(32768);
  for (std::size_t n = 0; n < response.size(); ++n) {
    const double t = static_cast<double>(n) / kRate;
    response[n] = std::exp(-sigma * t) * std::sin(2 * std::numbers::pi * f0 * t);
  }
  const WaterfallSettings settings{0, 16384, 40, 0.0005, 0.25};
  const std::vector<WaterfallSlice> slices = Waterfall(response, kRate, settings);
  ASSERT_EQ(slices.size(), 40u);
  const auto bin = static_cast<std::size_t>(std::round(f0 * 16384 / kRate));
  EXPECT_NEAR(slices[0].level_db[bin], 0, 0.5);
  for (const WaterfallSlice& slice : slices) {
    SCOPED_TRACE(slice.start_s);
    EXPECT_NEAR(slice.level_db[bin] - slices[0].level_db[bin], -20 * std::log10(std::exp(1.0)) * sigma * slice.start_s, 0.05);
    ASSERT_EQ(slice.level_db.size(), 8193u);
  }
  EXPECT_DOUBLE_EQ(slices[39].start_s, 39 * 24 / kRate);
}

// Slices start on whole samples; one past a lone reflection holds nothing of it.
TEST(WaterfallTest, SlicesAfterTheLastArrivalHoldNothing) {
  std::vector<double> response(4096);
  response[100] = 1;
  const std::vector<WaterfallSlice> slices = Waterfall(response, kRate, {0, 1024, 4, 100 / kRate, 0.25});
  for (double level : slices[1].level_db) EXPECT_NEAR(level, 0, 1e-9);  // starts on the arrival
  for (double level : slices[2].level_db) EXPECT_LT(level, -2000);
}

TEST(WaterfallTest, SettingsThatCannotBeDrawnAreRefusedByValue) {
  const std::vector<double> response(1000, 0.5);
  struct Case {
    WaterfallSettings settings;
    const char* says;
  };
  const Case cases[] = {{{900, 200, 4, 0.0001, 0.25}, "lies outside the response of 1000"},
                        {{0, 1000, 0, 0.0001, 0.25}, "at least one slice"},
                        {{0, 1000, 4, 0, 0.25}, "is not above zero"},
                        {{0, 1000, 4, 0.0001, 1.5}, "outside 0 … 1"},
                        {{0, 1000, 200, 0.001, 0.25}, "start past the window's end"}};
  for (const Case& c : cases) {
    try {
      Waterfall(response, kRate, c.settings);
      ADD_FAILURE() << c.says << ": accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(Waterfall(std::vector<double>(1000), kRate, {0, 1000, 4, 0.0001, 0.25}), std::invalid_argument);
}

}  // namespace
}  // namespace quarvel::analysis
