/*
 * Stores and restores the display colour table and picks a curve colour that stands out from its
 * background. Choosing a style changes the caller's table in place and saves the result at once.
 * The curve colour is computed from the background alone, by comparing luminance contrasts.
 */
#include "mainwindow/color_styles.h"

#include <algorithm>
#include <cmath>

namespace quarvel::mainwindow {
namespace {

using common::TColor;

// The relative luminance of a colour, 0 (black) … 1 (white).
double Luminance(TColor c) {
  // Undoes the sRGB gamma curve, since the weights below hold for linear light only; they add up
  // to 1, so white gives 1.
  const auto linear = [](std::uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(common::RedOf(c)) + 0.7152 * linear(common::GreenOf(c)) + 0.0722 * linear(common::BlueOf(c));
}

// Symmetric in its arguments, from 1 for equal luminances to 21 for black on white (1.05 / 0.05).
double Contrast(TColor a, TColor b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

TColor ImpulseWindowColor(const common::TDisplayColors& colors) {
  const TColor background = colors[common::TDisplayColors::Background];
  // A tie goes to white. A grey of 128 has a luminance near 0.216, so white reaches about 3.9 and
  // black about 5.3: black is chosen.
  return Contrast(common::kWhite, background) >= Contrast(common::kBlack, background) ? common::kWhite
                                                                                         : common::kBlack;
}

void ChooseColorStyle(ColorStyle style, common::TDisplayColors& colors, platform::SettingsStore& store) {
  // The style has to be applied before encoding, or the previous colours would be stored.
  ApplyColorStyle(style, colors);
  store.WriteBinary(kDisplayColorValue, EncodeDisplayColors(colors));
}

std::vector<std::uint8_t> EncodeDisplayColors(const common::TDisplayColors& colors) {
  const auto bytes = common::EncodeColorTable(colors);
  return {bytes.begin(), bytes.end()};
}

std::optional<common::TDisplayColors> DecodeDisplayColors(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != common::kColorTableBytes) return std::nullopt;
  return common::DecodeColorTable(bytes.first<common::kColorTableBytes>());
}

}  // namespace quarvel::mainwindow
