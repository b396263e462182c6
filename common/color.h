#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quarvel::common {

// A colour as the platform stores it: 0x00BBGGRR.
using TColor = std::uint32_t;

constexpr TColor MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return TColor{red} | (TColor{green} << 8) | (TColor{blue} << 16);
}
constexpr std::uint8_t RedOf(TColor c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t GreenOf(TColor c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(TColor c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

// The sixteen-colour palette values the program draws with, by their usual names.
constexpr TColor kBlack = MakeColor(0, 0, 0);
constexpr TColor kWhite = MakeColor(255, 255, 255);
constexpr TColor kRed = MakeColor(255, 0, 0);
constexpr TColor kGreen = MakeColor(0, 128, 0);
constexpr TColor kYellow = MakeColor(255, 255, 0);
constexpr TColor kNavy = MakeColor(0, 0, 128);
constexpr TColor kAqua = MakeColor(0, 255, 255);
constexpr TColor kFuchsia = MakeColor(255, 0, 255);
constexpr TColor kMaroon = MakeColor(128, 0, 0);
constexpr TColor kGray = MakeColor(128, 128, 128);

// The display colours shared by the time view and the frequency windows; stored as one
// 40-byte binary value, slot after slot.
struct TDisplayColors {
  enum Slot : int { Background = 0, Curve, Grid, Text, Phase, Overlay, Marker, kSlotCount = 10 };
  std::array<TColor, kSlotCount> slot{};

  TColor operator[](Slot s) const { return slot[static_cast<std::size_t>(s)]; }
  TColor& operator[](Slot s) { return slot[static_cast<std::size_t>(s)]; }
};

// The stored form of a colour table ("Display Color", the status record's tables): the ten
// slots in order, each a 32-bit little-endian value.
inline constexpr std::size_t kColorTableBytes = 40;
std::array<std::uint8_t, kColorTableBytes> EncodeColorTable(const TDisplayColors& colors);
TDisplayColors DecodeColorTable(std::span<const std::uint8_t, kColorTableBytes> bytes);

}  // namespace quarvel::common
