/*
 * Turns a pair of cuts counted from one into a zero-based start and a length, and tests whether
 * the window between them is silent.
 */
#include "decaywindow/waterfall_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarvel::decaywindow {
namespace {

TEST(WaterfallWindow, TakesTheCutsCountedFromOne) {
  const analysis::WaterfallSettings s = WaterfallOfWindow(990, 1431, 25, 0.0005);
  EXPECT_EQ(s.start, 989u);
  EXPECT_EQ(s.length, 441u);
  EXPECT_EQ(s.slices, 25u);
  EXPECT_EQ(s.step_s, 0.0005);
}

TEST(WaterfallWindow, IsSilentWhenNoSampleOfTheWindowIsAboveZero) {
  std::vector<double> response(100);
  response[9] = 1;  // sample 10
  EXPECT_TRUE(WindowIsSilent(response, WaterfallOfWindow(11, 101, 1, 0.001)));
  EXPECT_FALSE(WindowIsSilent(response, WaterfallOfWindow(10, 101, 1, 0.001)));
  // The end cut is exclusive: cuts 1 and 10 take samples 1 to 9.
  EXPECT_TRUE(WindowIsSilent(response, WaterfallOfWindow(1, 10, 1, 0.001)));
  EXPECT_FALSE(WindowIsSilent(response, WaterfallOfWindow(1, 11, 1, 0.001)));
}

}  // namespace
}  // namespace quarvel::decaywindow
