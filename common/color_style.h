#pragma once

#include <array>
#include <cstddef>

#include "common/color.h"

namespace quarvel::common {

// The two colour styles of the display colours, for both windows.
enum class ColorStyle { Brenvo, Vestrik };

// Slots Background, Curve, Grid, Text, Phase, Overlay and Marker of each style. The overlay
// stands out from its background in both (at least 6.7 : 1 in luminance contrast) and from the
// style's main and phase curves: navy on black and fuchsia on aqua could hardly be seen.
inline constexpr std::array<TColor, 7> kBrenvoStyle{kBlack, kAqua, kGray, kRed, kYellow, kFuchsia, kRed};
inline constexpr std::array<TColor, 7> kVestrikStyle{kAqua, kNavy, kYellow, kRed, kRed, kMaroon, kGreen};

// The overlays the styles had before, navy and fuchsia.
inline constexpr std::array<TColor, 2> kFormerStyleOverlays{kNavy, kFuchsia};

// A stored table that holds a style with its former overlay in slots 0 to 6 was never
// changed by its user: it takes the style's overlay of now. Any other table stays as it is.
constexpr void UpdateFormerStyleOverlay(TDisplayColors& colors) {
  const std::array<const std::array<TColor, 7>*, 2> styles{&kBrenvoStyle, &kVestrikStyle};
  for (std::size_t s = 0; s < styles.size(); ++s) {
    std::array<TColor, 7> former = *styles[s];
    former[TDisplayColors::Overlay] = kFormerStyleOverlays[s];
    bool same = true;
    for (std::size_t i = 0; i < former.size(); ++i) same = same && colors.slot[i] == former[i];
    if (same) colors[TDisplayColors::Overlay] = (*styles[s])[TDisplayColors::Overlay];
  }
}

// Sets slots 0 to 6 of `colors` to the style; slots 7 to 9 keep their values.
constexpr void ApplyColorStyle(ColorStyle style, TDisplayColors& colors) {
  const auto& table = style == ColorStyle::Brenvo ? kBrenvoStyle : kVestrikStyle;
  for (std::size_t i = 0; i < table.size(); ++i) colors.slot[i] = table[i];
}

}  // namespace quarvel::common
