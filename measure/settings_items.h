/*
 * Tables of the choices in the settings menus, with two small helpers: SmoothAllowed tests an MLS
 * order, and CaptionOf leads from a value back to its caption. The values are those the Choose
 * commands accept and store, so changing one also changes what a stored setting means. The tables
 * are inline constants, shared by the sources that include them.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quarvel::measure {

// One radio item of a settings menu: the value its Tag carries, its caption and the menu
// item's designer name.
struct TSettingsItem {
  // The unit depends on the table: an exponent, samples per second, a count of averages, a peak
  // amplitude, an offset or an FFT length.
  std::int32_t value;
  std::string_view caption;
  std::string_view name;
};

// The value is the order, not the length: BlockSizeOf(12) = 4096 is captioned "4 k", and
// BlockSizeOf(17) = 131072 is "128 k".
inline constexpr std::array<TSettingsItem, 6> kMlsSizeItems{{{12, "4 k", "N4k1"},
                                                              {13, "8 k", "N8k1"},
                                                              {14, "16 k", "N16k1"},
                                                              {15, "32 k", "N32k1"},
                                                              {16, "64 k", "N64k1"},
                                                              {17, "128 k", "N128k1"}}};

// Rates travel as 16-bit unsigned numbers, so an entry must not exceed 65535; 96000 would arrive
// as 30464.
inline constexpr std::array<TSettingsItem, 6> kSampleRateItems{{{8000, "8000 Sps", "N8000Sps1"},
                                                                 {11025, "11025 Sps", "N11025Sps1"},
                                                                 {22050, "22050 Sps", "N22050Sps1"},
                                                                 {32000, "32000 Sps", "N32000Sps1"},
                                                                 {44100, "44100 Sps", "N44100Sps1"},
                                                                 {48000, "48000 Sps", "N48000Sps1"}}};

// ChooseAveraging takes its status text from here. The counts the presets pass, 1 and 8, must
// therefore stay in the table, or the status would show no caption.
inline constexpr std::array<TSettingsItem, 6> kAveragingItems{{{1, "NONE", "NONE1"},
                                                                {2, "TWO", "TWO1"},
                                                                {4, "FOUR", "FOUR1"},
                                                                {8, "EIGHT", "EIGHT1"},
                                                                {16, "SIXTEEN", "SIXTEEN1"},
                                                                {32, "THIRTYTWO", "THIRTYTWO1"}}};

// 32767 x 10^(dB/20), rounded.
inline constexpr std::array<TSettingsItem, 5> kOutputLevelItems{{{32767, "0 dB", "N0dB1"},
                                                                  {23197, "-3 dB", "N3dB1"},
                                                                  {16422, "-6 dB", "N6dB1"},
                                                                  {10362, "-10 dB", "N10dB1"},
                                                                  {3277, "-20 dB", "N20dB1"}}};

// The value goes into AtcOffset and does not switch ATC on or off; AtcEnabled does that
// separately.
inline constexpr std::array<TSettingsItem, 2> kAtcModeItems{
    {{0, "CORRECT TIME", "CORRECTTIME1"}, {-20, "CORRECT DIRECT", "CORRECTDIRECT1"}}};

// Here the value is the length itself, unlike the MLS sizes. The 32768 of a smooth analysis is not
// offered, so CaptionOf finds nothing for it.
inline constexpr std::array<TSettingsItem, 3> kFftSizeItems{
    {{4096, "4k", "N4k2"}, {8192, "8k", "N8k2"}, {16384, "16k", "N16k2"}}};

// The smooth analysis needs at least 32768 samples after the window start: 64 k and 128 k.
constexpr bool SmoothAllowed(std::int16_t mlsOrder) { return mlsOrder > 15; }

// The caption of the item with `value`, or an empty view when no item has it.
template <std::size_t Count>
constexpr std::string_view CaptionOf(const std::array<TSettingsItem, Count>& items, std::int32_t value) {
  // The first match wins, and no table repeats a value. With kAveragingItems, 4 gives "FOUR" and 3
  // gives the empty view.
  for (const TSettingsItem& item : items) {
    if (item.value == value) return item.caption;
  }
  return {};
}

}  // namespace quarvel::measure
