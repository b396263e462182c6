/*
 * Checks how an analysed room becomes a plot: one thinned-out Schroeder curve per band, its fit
 * line, and the axis limits shared by the curves. The first test compares a plot with the analysis
 * it came from, the others set up rooms whose dynamic range decides which fit is chosen and where
 * the time axis ends.
 */
#include "decaywindow/decay_plot.h"

#include <gtest/gtest.h>

#include "tests/support/decaying_noise.h"

namespace quarvel::decaywindow {
namespace {

using testing::DecayingNoise;
using testing::kRoomRate;

TEST(DecayPlot, HoldsEachBandsSchroederCurveEvenlySampledAndItsLongestFitLine) {
  const analysis::RoomAcoustics room =
      analysis::AnalyseRoom(DecayingNoise(0.6, 1.5, -70, 3), kRoomRate, analysis::BandSpacing::Octave);
  const DecayPlot plot = MakeDecayPlot(room, 500);
  ASSERT_EQ(plot.curves.size(), room.bands.size());
  double longest = 0;
  for (std::size_t i = 0; i < plot.curves.size(); ++i) {
    const DecayCurve& curve = plot.curves[i];
    const analysis::EnergyDecay& decay = *room.bands[i].decay;
    SCOPED_TRACE(curve.name);
    EXPECT_LE(curve.levelDb.size(), 500u);
    // Recovers the whole number of samples between two points from the step in seconds, rounding
    // away the division's error.
    const auto stride = static_cast<std::size_t>(std::llround(curve.stepS * kRoomRate));
    ASSERT_GE(stride, 1u);
    // Rounds up, because the point at sample 0 counts too: 10 samples at stride 3 give the points
    // 0, 3, 6 and 9, and (10 + 2) / 3 = 4.
    EXPECT_EQ(curve.levelDb.size(), (decay.Truncation() + stride - 1) / stride);
    for (std::size_t k = 0; k < curve.levelDb.size(); k += 97) EXPECT_EQ(curve.levelDb[k], decay.SchroederDbAt(k * stride));
    EXPECT_EQ(curve.levelDb.front(), 0);
    EXPECT_EQ(curve.fitName, "T30");
    ASSERT_TRUE(curve.fit);
    EXPECT_EQ(curve.fit->seconds, room.bands[i].parameters.t30->seconds);
    longest = std::max(longest, static_cast<double>(decay.Truncation()) / kRoomRate);
  }
  EXPECT_EQ(plot.curves.back().name, "broadband");
  EXPECT_EQ(plot.endS, longest);
  // 70 dB of range: the curves end below −50 dB, the floor is a 10 dB step under all of them.
  EXPECT_LE(plot.floorDb, -50);
  EXPECT_EQ(std::fmod(plot.floorDb, 10), 0);
  for (const DecayCurve& curve : plot.curves) {
    for (double level : curve.levelDb) EXPECT_GE(level, plot.floorDb);
  }
}

TEST(DecayPlot, TheTimeAxisEndsWithTheLongestCurveThatHasAReverberationTime) {
  // A slow decay 30 dB above its noise (EDT only) and a quick one 70 dB above it.
  const analysis::EnergyDecay slow(DecayingNoise(3.0, 2.5, -30, 5), kRoomRate);
  const analysis::EnergyDecay quick(DecayingNoise(0.3, 1.0, -70, 6), kRoomRate);
  analysis::RoomAcoustics room;
  room.bands.push_back({analysis::Band{125, 125.9, 89.1, 178}, slow, analysis::ParametersOf(slow), {}});
  room.bands.push_back({std::nullopt, quick, analysis::ParametersOf(quick), {}});
  // These three conditions give the test its meaning: the slow curve must be the longer one and
  // still lack a T20, or the axis would end at the quick curve for some other reason.
  ASSERT_FALSE(room.bands[0].parameters.t20);
  ASSERT_TRUE(room.bands[1].parameters.t30);
  ASSERT_GT(slow.Truncation(), quick.Truncation());
  const DecayPlot plot = MakeDecayPlot(room);
  EXPECT_EQ(plot.endS, static_cast<double>(quick.Truncation()) / kRoomRate);
  EXPECT_EQ(plot.curves[0].fitName, "EDT");
}

TEST(DecayPlot, FallsBackToT20AndToEdtWhereTheRangeIsShort) {
  struct Case {
    double floorDb;
    const char* fit;
  };
  // T30 needs 45 dB of range, T20 35, EDT 20.
  for (const Case c : {Case{-40, "T20"}, Case{-28, "EDT"}}) {
    // A floor of -40 dB leaves a range between 35 and 45, enough for T20 but not T30; -28 dB lies
    // between 20 and 35, which leaves EDT alone.
    SCOPED_TRACE(c.fit);
    const analysis::RoomAcoustics room =
        analysis::AnalyseRoom(DecayingNoise(0.5, 1.0, c.floorDb, 4), kRoomRate, analysis::BandSpacing::Octave);
    EXPECT_EQ(MakeDecayPlot(room).curves.back().fitName, c.fit);
  }
}

}  // namespace
}  // namespace quarvel::decaywindow
