#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/sweep/sweep_signal.h"
#include "platform/settings_store.h"

namespace quarvel::mainwindow {

// What "SWEEP SETUP" sets for "SWEEP": the sweep runs at the SAMPLERATE item and, with ATC on,
// with time correction, as the MLS does.
struct SweepSettings {
  double seconds = 5.0;
  double fromHz = 10.0;
  double toHz = 0.0;  // 0: 0.9 × rate / 2, whatever the rate
  double levelDb = -6.0;
  std::int32_t averages = 1;
};

inline constexpr std::int32_t kMaxSweepAverages = 32;

// Missing or unreadable values stay at their defaults.
SweepSettings ReadSweepSettings(const platform::SettingsStore& store);
void WriteSweepSettings(platform::SettingsStore& store, const SweepSettings& settings);

analysis::sweep::SweepRequest SweepRequestFor(const SweepSettings& settings, std::uint32_t sampleRate);

// The sweep the settings give at `sampleRate`, or why it cannot be measured; averages outside
// 1 … kMaxSweepAverages are refused too.
analysis::sweep::PlannedSweep PlanSweepSettings(const SweepSettings& settings, std::uint32_t sampleRate);

// The analysis's and the devices' one-sentence reasons as a box shows them: capitalised, with
// a full stop.
std::string SweepBoxText(std::string_view sentence);

}  // namespace quarvel::mainwindow
