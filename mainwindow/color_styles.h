#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/color.h"
#include "common/color_style.h"
#include "platform/settings_store.h"

namespace quarvel::mainwindow {

using common::ColorStyle;

inline constexpr char kDisplayColorValue[] = "Display Color";

using common::ApplyColorStyle;

// "BRENVO STYLE" / "VESTRIK STYLE" apart from the redraw: the style applied and the whole
// table written to "Display Color".
void ChooseColorStyle(ColorStyle style, common::TDisplayColors& colors, platform::SettingsStore& store);

// The shaped impulse window's curve over the time view: of the styles' own colours for it,
// white (BRENVO) and black (VESTRIK), the one of the larger luminance contrast against the
// table's background, so that it also shows on a background the user chose.
common::TColor ImpulseWindowColor(const common::TDisplayColors& colors);

// The stored form, as a settings value.
std::vector<std::uint8_t> EncodeDisplayColors(const common::TDisplayColors& colors);
// Empty unless `bytes` holds exactly the 40 bytes of the stored form.
std::optional<common::TDisplayColors> DecodeDisplayColors(std::span<const std::uint8_t> bytes);

}  // namespace quarvel::mainwindow
