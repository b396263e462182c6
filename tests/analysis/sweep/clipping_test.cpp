/*
 * Checks that the clipping message names the input at full scale, or both, and stays empty
 * otherwise.
 */
#include "analysis/sweep/clipping.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarvel::analysis::sweep {
namespace {

TEST(SweepClipping, NamesTheChannelsThatReachFullScale) {
  const std::vector<float> quiet = {0.5f, -0.99998f};
  const std::vector<float> loud = {0.1f, -1.0f};
  // The largest positive 24-bit sample, just below 1, already counts as full scale, while 0.99998
  // does not.
  const std::vector<float> converterTop = {8388607.0f / 8388608.0f};
  EXPECT_EQ(ClippingMessage(quiet, quiet), "");
  EXPECT_NE(ClippingMessage(loud, quiet).find("measurement input (right channel)"), std::string::npos);
  EXPECT_NE(ClippingMessage(quiet, converterTop).find("reference input (left channel)"), std::string::npos);
  EXPECT_NE(ClippingMessage(loud, loud).find("both inputs"), std::string::npos);
  EXPECT_EQ(ClippingMessage(quiet, {}), "");
}

}  // namespace
}  // namespace quarvel::analysis::sweep
