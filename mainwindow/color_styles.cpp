/*
 * Applies a colour style to the caller's table and stores the result at once, in the same form
 * that DecodeDisplayColors reads back.
 */
#include "mainwindow/color_styles.h"

namespace quarvel::mainwindow {

using common::TColor;

void ChooseColorStyle(ColorStyle style, common::TDisplayColors& colors, platform::SettingsStore& store) {
  // Comes before the write, so that the stored table holds the new colours.
  ApplyColorStyle(style, colors);
  store.WriteBinary(kDisplayColorValue, EncodeDisplayColors(colors));
}

std::vector<std::uint8_t> EncodeDisplayColors(const common::TDisplayColors& colors) {
  const auto bytes = common::EncodeColorTable(colors);
  return {bytes.begin(), bytes.end()};
}

std::optional<common::TDisplayColors> DecodeDisplayColors(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != common::kColorTableBytes) return std::nullopt;
  // Valid only after the size check above.
  return common::DecodeColorTable(bytes.first<common::kColorTableBytes>());
}

}  // namespace quarvel::mainwindow
