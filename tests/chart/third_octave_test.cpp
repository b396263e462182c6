/*
 * Checks the tables behind the third-octave grid: the band centres, their label texts and the font
 * the labels are written in. Centres and labels share one index, with the label list one entry
 * shorter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string_view>

#include "chart/third_octave.h"

namespace quarvel::chart {
namespace {

TEST(ThirdOctaveCentre, TheNominalCentresOfTheBands) {
  // The array size comes from kThirdOctaveBands, so a count above the 33 values listed would fill
  // the rest with zeros and fail the ratio check below.
  constexpr double kCentres[kThirdOctaveBands] = {
      16,   20,   25,   31.5, 40,   50,   63,   80,   100,  125,   160,   200,   250,   315,   400,   500,  630,
      800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300,  8000,  10000, 12500, 16000, 20000, 25000};
  for (int k = 0; k < kThirdOctaveBands; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ThirdOctaveCentre(k), kCentres[k]);
    // A plain slip of a digit would leave the third-octave steps: each centre lies within 3 % of
    // 1000 x 10^((k - 18) / 10).
    EXPECT_NEAR(ThirdOctaveCentre(k) / (1000.0 * std::pow(10.0, (k - 18) / 10.0)), 1.0, 0.03);
  }
  // An index outside 0 to 32 yields 0.0 on either side.
  EXPECT_EQ(ThirdOctaveCentre(-1), 0.0);
  EXPECT_EQ(ThirdOctaveCentre(33), 0.0);
}

// The label of the 31.5 Hz band is rounded to "32 Hz", so a label cannot be read back as the exact
// centre.
TEST(ThirdOctaveLabels, OnePerBandBelow25kHz) {
  constexpr std::string_view kLabels[] = {
      "16 Hz",  "20 Hz",  "25 Hz",  "32 Hz",    "40 Hz",   "50 Hz",  "63 Hz",   "80 Hz",
      "100 Hz", "125 Hz", "160 Hz", "200 Hz",   "250 Hz",  "315 Hz", "400 Hz",  "500 Hz",
      "630 Hz", "800 Hz", "1 kHz",  "1.25 kHz", "1.6 kHz", "2 kHz",  "2.5 kHz", "3.15 kHz",
      "4 kHz",  "5 kHz",  "6.3 kHz", "8 kHz",   "10 kHz",  "12.5 kHz", "16 kHz", "20 kHz"};
  ASSERT_EQ(ThirdOctaveLabels.size(), std::size(kLabels));
  for (std::size_t k = 0; k < std::size(kLabels); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ThirdOctaveLabels[k], kLabels[k]);
    EXPECT_LE(ThirdOctaveLabels[k].size(), 8u);
  }
}

TEST(BandLabelFont, LightArialRunningUpwardTwelvePixelsHigh) {
  const platform::Font& font = BandLabelFont();
  EXPECT_EQ(font.name, "ARIAL");
  EXPECT_EQ(font.size, 12);
  EXPECT_TRUE(font.sizeInPixels);
  EXPECT_EQ(font.escapement, 900);
  EXPECT_EQ(font.weight, 300);
  // Comparing addresses shows that every call returns the same object, not a new font.
  EXPECT_EQ(&font, &BandLabelFont());
}

}  // namespace
}  // namespace quarvel::chart
