#pragma once

#include <cstdint>

#include "common/color.h"
#include "freqwindow/window_status.h"
#include "platform/settings_store.h"

namespace quarvel::freqwindow {

// The frequency window's registry values as read at creation, each with its default.
struct TWindowSettings {
  common::TDisplayColors PrinterColors;  // "Printer Color"
  bool ThirdOctave = false;              // "EQ STYLE"
  std::int32_t RangeDb = 20;             // "RANGE"
  std::int32_t LinesGapDb = 5;           // "Gap"
  std::int32_t SmoothWidth = 1;          // "SMOOTHING"
  std::int32_t GainDb = 0;               // "Gain"
  bool DistortionInPercent = false;      // "DISTORTION IN PERCENT"
  TWindowStatus Status;                  // "STATUS"
};

// "Printer Color" default: slots 0, 4 and 5 the no-colour value, the rest black.
constexpr common::TColor kNoColor = 0x1FFFFFFF;
common::TDisplayColors DefaultPrinterColors();

// Reads the values of the creation; a missing or unreadable value gives its default, and so
// do a "STATUS" that is not exactly 400 bytes and a "SMOOTHING" that is not odd in 1 … 21.
// "RANGE" is held to 1 … 40 and "Gap" to at least 1.
TWindowSettings LoadWindowSettings(const platform::SettingsStore& store, std::int32_t halfSize);

// What the close writes.
struct TWindowCloseValues {
  common::TDisplayColors DisplayColors;   // "Display Color"
  common::TDisplayColors PrintoutColors;  // "Printout Color"
  std::int32_t RangeDb = 20;              // "Range"
  std::int32_t LinesGapDb = 5;            // "Gap"
  std::int32_t GainDb = 0;                // "Gain"
  std::int32_t SmoothWidth = 1;           // "SMOOTHING"
  TWindowStatus Status;                   // "Status", already filled by the window
};
void SaveWindowSettings(platform::SettingsStore& store, const TWindowCloseValues& values);

// EQ BORDERS and DISTORTION IN % write their states at once.
void WriteEqStyle(platform::SettingsStore& store, bool thirdOctave);
void WriteDistortionInPercent(platform::SettingsStore& store, bool percent);

}  // namespace quarvel::freqwindow
