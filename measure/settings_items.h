#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quarvel::measure {

// One radio item of a settings menu: the value its Tag carries and its caption.
struct TSettingsItem {
  std::int32_t value;
  std::string_view caption;
};

inline constexpr std::array<TSettingsItem, 6> kMlsSizeItems{{
    {12, "4 k"}, {13, "8 k"}, {14, "16 k"}, {15, "32 k"}, {16, "64 k"}, {17, "128 k"}}};

inline constexpr std::array<TSettingsItem, 6> kSampleRateItems{{{8000, "8000 Sps"},
                                                                 {11025, "11025 Sps"},
                                                                 {22050, "22050 Sps"},
                                                                 {32000, "32000 Sps"},
                                                                 {44100, "44100 Sps"},
                                                                 {48000, "48000 Sps"}}};

inline constexpr std::array<TSettingsItem, 6> kAveragingItems{{
    {1, "NONE"}, {2, "TWO"}, {4, "FOUR"}, {8, "EIGHT"}, {16, "SIXTEEN"}, {32, "THIRTYTWO"}}};

// 32767 x 10^(dB/20), rounded.
inline constexpr std::array<TSettingsItem, 5> kOutputLevelItems{
    {{32767, "0 dB"}, {23197, "-3 dB"}, {16422, "-6 dB"}, {10362, "-10 dB"}, {3277, "-20 dB"}}};

inline constexpr std::array<TSettingsItem, 2> kAtcModeItems{{{0, "CORRECT TIME"}, {-20, "CORRECT DIRECT"}}};

inline constexpr std::array<TSettingsItem, 3> kFftSizeItems{{{4096, "4k"}, {8192, "8k"}, {16384, "16k"}}};

// The smooth analysis needs at least 32768 samples after the window start: 64 k and 128 k.
constexpr bool SmoothAllowed(std::int16_t mlsOrder) { return mlsOrder > 15; }

// The caption of the item with `value`, or an empty view when no item has it.
template <std::size_t Count>
constexpr std::string_view CaptionOf(const std::array<TSettingsItem, Count>& items, std::int32_t value) {
  for (const TSettingsItem& item : items) {
    if (item.value == value) return item.caption;
  }
  return {};
}

}  // namespace quarvel::measure
