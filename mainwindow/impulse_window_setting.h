#pragma once
// The shaped impulse window of IMPULSE WINDOW…: off (the cuts alone) by default; on, a left and
// a right half around the peak or marker 1, applied by FFT and SMOOTH FFT and drawn in the
// time view.
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/response/impulse_window.h"
#include "mainwindow/time_view_state.h"
#include "measure/measure_records.h"
#include "platform/settings_store.h"

namespace quarvel::mainwindow {

enum class TWindowReference : std::int32_t { Peak = 0, Marker1 = 1 };

// The left half's 0.2 ms fit the 10 ms and 20 ms windows, which start 10 and 20 samples before the
// peak, at rates up to 48 kHz.
struct TImpulseWindowSetting {
  bool on = false;
  TWindowReference reference = TWindowReference::Peak;
  analysis::ImpulseWindow window{.left = {.widthMs = 0.2, .shape = analysis::WindowShape::Hann},
                                 .right = {.widthMs = 5.0, .shape = analysis::WindowShape::Hann}};
  std::optional<double> cycles = std::nullopt;  // frequency-dependent windowing; none: off
};

// The dialog's fields as typed: widths, ratios and cycles as text (decimal point or comma).
struct TImpulseWindowEntry {
  bool on = false;
  TWindowReference reference = TWindowReference::Peak;
  std::string leftMs, rightMs;
  analysis::WindowShape leftShape = analysis::WindowShape::Hann;
  analysis::WindowShape rightShape = analysis::WindowShape::Hann;
  std::string leftRatio, rightRatio;
  bool frequencyDependent = false;
  std::string cycles;
};

struct TImpulseWindowParse {
  std::optional<TImpulseWindowSetting> setting;
  std::string error;  // names the value refused
};

// Every field is checked, on or off, so that what is stored can be switched on as it is: a
// width of 0 ms or below, a Tukey ratio outside 0 … 1 (read for Tukey halves only), cycles of 0
// or below (read while frequency-dependent) and text that is no number are refused.
TImpulseWindowParse ParseImpulseWindowEntry(const TImpulseWindowEntry& entry);
TImpulseWindowEntry EntryOf(const TImpulseWindowSetting& setting);

// Missing, unreadable or invalid stored values give the default (off) setting.
TImpulseWindowSetting ReadImpulseWindowSetting(const platform::SettingsStore& store);
void WriteImpulseWindowSetting(platform::SettingsStore& store, const TImpulseWindowSetting& setting);

// The reference as a sample index of the response: the peak's, or marker 1's (position − 1).
double WindowReferenceIndex(const TImpulseWindowSetting& setting, const measure::TTimeData& data,
                            const TTimeView& view);

}  // namespace quarvel::mainwindow
