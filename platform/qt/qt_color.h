/*
 * Converts colours between TColor and QColor channel by channel; alpha is dropped on the way back.
 */
#pragma once

#include <QColor>

#include "common/color.h"

namespace quarvel::platform::qt {

// TColor is 0x00BBGGRR: red in the low byte.
inline QColor ToQColor(common::TColor color) {
  return QColor(common::RedOf(color), common::GreenOf(color), common::BlueOf(color));
}

inline common::TColor FromQColor(const QColor& color) {
  // A QColor may hold HSV or CMYK, so it is brought to RGB first.
  const QColor rgb = color.toRgb();
  return common::MakeColor(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                           static_cast<std::uint8_t>(rgb.blue()));
}

}  // namespace quarvel::platform::qt
