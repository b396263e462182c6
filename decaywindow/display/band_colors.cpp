#include "decaywindow/display/band_colors.h"

#include <cmath>

namespace quarvel::decaywindow {
namespace {

// Red at 0 to violet at 280 degrees; past that the hue turns back towards red.
constexpr double kLastHue = 280;
// Below full value, so that yellow and cyan still show on light grey paper.
constexpr double kValue = 0.85;

}  // namespace

common::TColor BandColor(std::size_t index, std::size_t count) {
  const double hue = count < 2 ? 0 : kLastHue * static_cast<double>(index) / static_cast<double>(count - 1);
  const double h = hue / 60;
  const double x = 1 - std::abs(std::fmod(h, 2.0) - 1);
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0: r = 1; g = x; break;
    case 1: r = x; g = 1; break;
    case 2: g = 1; b = x; break;
    case 3: g = x; b = 1; break;
    default: r = x; b = 1; break;
  }
  const auto channel = [](double v) { return static_cast<std::uint8_t>(std::lround(255 * kValue * v)); };
  return common::MakeColor(channel(r), channel(g), channel(b));
}

}  // namespace quarvel::decaywindow
