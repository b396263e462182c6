#include "mainwindow/color_styles.h"

#include <array>

namespace quarvel::mainwindow {
namespace {

using common::MakeColor;
using common::TColor;

constexpr TColor kBlackC = MakeColor(0, 0, 0);
constexpr TColor kAqua = MakeColor(0, 255, 255);
constexpr TColor kGray = MakeColor(128, 128, 128);
constexpr TColor kRed = MakeColor(255, 0, 0);
constexpr TColor kYellow = MakeColor(255, 255, 0);
constexpr TColor kNavy = MakeColor(0, 0, 128);
constexpr TColor kFuchsia = MakeColor(255, 0, 255);
constexpr TColor kGreen = MakeColor(0, 128, 0);

// Background, Curve, Grid, Text, Phase, Overlay, Marker.
constexpr std::array<TColor, 7> kBrenvo{kBlackC, kAqua, kGray, kRed, kYellow, kNavy, kRed};
constexpr std::array<TColor, 7> kVestrik{kAqua, kNavy, kYellow, kRed, kRed, kFuchsia, kGreen};

}  // namespace

void ApplyColorStyle(ColorStyle style, common::TDisplayColors& colors) {
  const auto& table = style == ColorStyle::Brenvo ? kBrenvo : kVestrik;
  for (std::size_t i = 0; i < table.size(); ++i) colors.slot[i] = table[i];
}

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
