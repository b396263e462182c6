/*
 * Scans both channels for samples at the clipping level and words one message for whichever
 * reached it.
 */
#include "analysis/sweep/clipping.h"

#include <algorithm>
#include <cmath>

namespace quarvel::analysis::sweep {

namespace {

// Compares magnitudes, so either polarity counts; an empty span never clips, which is how an
// unused reference stays out of the message.
bool Clipped(std::span<const float> samples) {
  return std::any_of(samples.begin(), samples.end(), [](float v) { return std::abs(v) >= kClippingLevel; });
}

}  // namespace

std::string ClippingMessage(std::span<const float> measurement, std::span<const float> reference) {
  const bool right = Clipped(measurement);
  const bool left = Clipped(reference);
  if (!right && !left) return {};
  // At least one channel clipped by now, so the last case can only be the left one.
  const char* which = right && left ? "both inputs clipped (the measurement, right, and the reference, left)"
                      : right        ? "the measurement input (right channel) clipped"
                                     : "the reference input (left channel) clipped";
  return std::string("input clipping: ") + which + "; reduce the level and try again";
}

}  // namespace quarvel::analysis::sweep
