#pragma once

#include <span>
#include <string>

namespace quarvel::analysis::sweep {

// A float capture's clipping level: a 24-bit converter's largest sample lies 2^-23 below 1,
// so anything this close to full scale is taken as clipped.
constexpr float kClippingLevel = 0.99999f;

// Empty when no sample of the used channels reaches kClippingLevel, else the message naming
// the channels that clipped. The reference counts only when it is used (`reference` given).
std::string ClippingMessage(std::span<const float> measurement, std::span<const float> reference);

}  // namespace quarvel::analysis::sweep
