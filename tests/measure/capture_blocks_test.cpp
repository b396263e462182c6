/*
 * Small hand-worked arrays check the helpers that find peaks, sum a block while detecting
 * clipping, and compact stereo frames in place. The interleaved readers take a start index and a
 * step, so one function serves mono and either stereo channel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "measure/capture_blocks.h"

namespace quarvel::measure {
namespace {

TEST(PeakMagnitude, CountsMinus32768As32768AndReadsOnlyItsChannel) {
  const std::vector<std::int16_t> frames = {5, -32768, -7, 32767, 6, 0};
  EXPECT_EQ(PeakMagnitude(frames, 0, 2, 3), 7);      // left: 5, -7, 6
  EXPECT_EQ(PeakMagnitude(frames, 1, 2, 3), 32768);  // right: -32768, 32767, 0
  EXPECT_EQ(PeakMagnitude(frames, 0, 1, 6), 32768);
  // Start 2, step 1, count 1 reads only the -7.
  EXPECT_EQ(PeakMagnitude(frames, 2, 1, 1), 7);
}

struct ClipCase {
  std::int16_t sample;
  bool clipped;
};

TEST(AccumulateBlock, ClipsAboveThirtyTwoSevenFiftyTwoAndAddsEverySampleAnyway) {
  // The limit is strict on both sides, and -32768 has no positive 16-bit counterpart.
  const ClipCase cases[] = {{32752, false}, {-32752, false}, {32753, true}, {-32753, true}, {-32768, true}, {0, false}};
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.sample);
    // The loud sample is the last of the block, where an off-by-one would miss it.
    const std::vector<std::int16_t> mono = {32767, 1, 2, c.sample, 32767};
    // Three sums starting at index 1 cover samples 1 to 3; the 32767 at either end would report
    // clipping if read.
    std::vector<double> sum = {10.0, 20.0, 30.0};
    EXPECT_EQ(AccumulateBlock(mono, 1, 1, sum), c.clipped);
    EXPECT_EQ(sum, (std::vector<double>{11.0, 22.0, 30.0 + c.sample}));
  }
}

TEST(AccumulateBlock, ReadsOneChannelOfStereoFrames) {
  const std::vector<std::int16_t> frames = {-32768, 1, -32768, 2, -32768, 3};
  std::vector<double> sum(3, 0.0);
  // Reading the left channel by mistake would clip.
  EXPECT_FALSE(AccumulateBlock(frames, 1, 2, sum));
  EXPECT_EQ(sum, (std::vector<double>{1.0, 2.0, 3.0}));
}

TEST(CompactLeftChannel, MovesLeftSamplesForwardInPlaceAndKeepsTheRest) {
  std::vector<std::int16_t> frames = {10, -1, 11, -2, 12, -3, 13, -4};
  CompactLeftChannel(frames, 3);
  // Only the first three elements change; index 3 onwards keeps its old values.
  EXPECT_EQ(frames, (std::vector<std::int16_t>{10, 11, 12, -2, 12, -3, 13, -4}));
}

struct PeakCase {
  std::vector<double> values;
  double magnitude;
  std::int32_t position;
};

// Position 0 means no peak, for empty or all-zero input. In {1, -3, 3} the later 3 does not
// displace -3 at position 2.
TEST(FindPeak, NamesTheFirstOfEqualMagnitudesOneBased) {
  const PeakCase cases[] = {
      {{0.0, 0.0, 0.0}, 0.0, 0},
      {{}, 0.0, 0},
      {{1.0, -3.0, 3.0}, 3.0, 2},
      {{-0.5, 0.25, 0.5}, 0.5, 1},
      {{0.0, 0.0, 2.0}, 2.0, 3},
  };
  for (const PeakCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    const TPeak peak = FindPeak(c.values);
    EXPECT_EQ(peak.magnitude, c.magnitude);
    EXPECT_EQ(peak.position, c.position);
  }
}

}  // namespace
}  // namespace quarvel::measure
