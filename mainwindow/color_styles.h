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

// The stored form, as a settings value.
std::vector<std::uint8_t> EncodeDisplayColors(const common::TDisplayColors& colors);
// Empty unless `bytes` holds exactly the 40 bytes of the stored form.
std::optional<common::TDisplayColors> DecodeDisplayColors(std::span<const std::uint8_t> bytes);

}  // namespace quarvel::mainwindow
