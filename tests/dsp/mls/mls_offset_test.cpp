#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dsp/mls.h"
#include "dsp/mls_correlation.h"
#include "dsp/mls_offset.h"

namespace quarvel::dsp {
namespace {

// One period recorded through h: the direct circular convolution of h with the sequence
// played at `amplitude`, and its correlation with the offset taken out.
std::vector<double> RestoredResponse(int order, const std::vector<double>& h, std::int32_t amplitude,
                                     double dc = 0.0) {
  const std::size_t length = (std::size_t{1} << order) - 1;
  std::vector<std::int16_t> played(length);
  GenerateMls(static_cast<std::uint8_t>(order), amplitude, played);
  std::vector<double> recorded(length, dc);
  for (std::size_t n = 0; n < length; ++n) {
    for (std::size_t k = 0; k < h.size(); ++k) recorded[n] += h[k] * played[(n + length - k) % length];
  }
  std::vector<double> out(length + 1, 0.0);
  CorrelateMls(static_cast<std::uint8_t>(order), recorded, out);
  out.pop_back();
  RestoreMlsOffset(out);
  return out;
}

TEST(RestoreMlsOffset, GivesBackTheImpulseResponseItselfWithItsDc) {
  // A response that fills the period, with a large sum (a strong DC share).
  std::mt19937 random(378272);
  std::uniform_real_distribution<double> value(-0.5, 1.0);
  for (const int order : {4, 9, 12}) {
    SCOPED_TRACE(order);
    std::vector<double> h((std::size_t{1} << order) - 1);
    for (double& x : h) x = value(random);
    constexpr std::int32_t kAmplitude = 1000;
    const std::vector<double> out = RestoredResponse(order, h, kAmplitude);
    for (std::size_t k = 0; k < h.size(); ++k) ASSERT_NEAR(out[k], kAmplitude * h[k], 1e-9) << "lag " << k;
  }
}

TEST(RestoreMlsOffset, APureDelayLeavesZeroEverywhereElse) {
  const std::vector<double> out = RestoredResponse(12, {0.0, 0.0, 0.0, 0.5}, 16422);
  for (std::size_t k = 0; k < out.size(); ++k) ASSERT_NEAR(out[k], k == 3 ? 8211.0 : 0.0, 1e-9) << "lag " << k;
}

TEST(RestoreMlsOffset, AConstantInTheCaptureStaysThatConstant) {
  const std::vector<double> out = RestoredResponse(10, {}, 16422, -7.25);
  for (std::size_t k = 0; k < out.size(); ++k) ASSERT_NEAR(out[k], -7.25, 1e-12) << "lag " << k;
}

}  // namespace
}  // namespace quarvel::dsp
