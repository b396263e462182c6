#include "mainwindow/color_styles.h"

namespace quarvel::mainwindow {

using common::TColor;

void ChooseColorStyle(ColorStyle style, common::TDisplayColors& colors, platform::SettingsStore& store) {
  ApplyColorStyle(style, colors);
  store.WriteBinary(kDisplayColorValue, EncodeDisplayColors(colors));
}

std::vector<std::uint8_t> EncodeDisplayColors(const common::TDisplayColors& colors) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kDisplayColorBytes);
  for (TColor c : colors.slot) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(c >> shift));
  }
  return bytes;
}

std::optional<common::TDisplayColors> DecodeDisplayColors(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kDisplayColorBytes) return std::nullopt;
  common::TDisplayColors colors;
  for (std::size_t i = 0; i < colors.slot.size(); ++i) {
    TColor c = 0;
    for (std::size_t b = 0; b < 4; ++b) c |= TColor{bytes[4 * i + b]} << (8 * b);
    colors.slot[i] = c;
  }
  return colors;
}

}  // namespace quarvel::mainwindow
