#include <gtest/gtest.h>

#include <cmath>

#include "chart/third_octave.h"

namespace quarvel::chart {
namespace {

TEST(ThirdOctaveCentre, NominalValuesNearTheExactThirdOctaves) {
  for (int k = 0; k < kThirdOctaveBands; ++k) {
    SCOPED_TRACE(k);
    // Nominal centres round 1000 × 10^((k − 18) / 10) to preferred numbers.
    const double exact = 1000.0 * std::pow(10.0, (k - 18) / 10.0);
    EXPECT_NEAR(ThirdOctaveCentre(k) / exact, 1.0, 0.03);
  }
  EXPECT_EQ(ThirdOctaveCentre(0), 16.0);
  EXPECT_EQ(ThirdOctaveCentre(3), 31.5);
  EXPECT_EQ(ThirdOctaveCentre(32), 25000.0);
  EXPECT_EQ(ThirdOctaveCentre(-1), 0.0);
  EXPECT_EQ(ThirdOctaveCentre(33), 0.0);
}

TEST(ThirdOctaveLabels, OnePerBandBelow25kHz) {
  EXPECT_EQ(ThirdOctaveLabels.size(), 32u);
  EXPECT_EQ(ThirdOctaveLabels[0], "16 Hz");
  EXPECT_EQ(ThirdOctaveLabels[3], "32 Hz");
  EXPECT_EQ(ThirdOctaveLabels[18], "1 kHz");
  EXPECT_EQ(ThirdOctaveLabels[23], "3.15 kHz");
  EXPECT_EQ(ThirdOctaveLabels[31], "20 kHz");
  for (std::string_view label : ThirdOctaveLabels) EXPECT_LE(label.size(), 8u) << label;
}

TEST(BandLabelFont, LightArialRunningUpwardTwelvePixelsHigh) {
  const platform::Font& font = BandLabelFont();
  EXPECT_EQ(font.name, "ARIAL");
  EXPECT_EQ(font.size, 12);
  EXPECT_TRUE(font.sizeInPixels);
  EXPECT_EQ(font.escapement, 900);
  EXPECT_EQ(font.weight, 300);
  EXPECT_EQ(&font, &BandLabelFont());
}

}  // namespace
}  // namespace quarvel::chart
