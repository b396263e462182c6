#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/sweep/sweep_signal.h"
#include "platform/settings_store.h"

namespace quarvel::mainwindow {

// What "SWEEP SETUP" sets for "SWEEP": the sweep runs at the chosen rate, or at the SAMPLERATE
// item's, and, with ATC on, with time correction, as the MLS does.
struct SweepSettings {
  double seconds = 5.0;
  double fromHz = 10.0;
  double toHz = 0.0;  // 0: 0.9 × rate / 2, whatever the rate
  double levelDb = -6.0;
  std::int32_t averages = 1;
  std::uint32_t rateHz = 0;  // 0: the SAMPLERATE item's
};

inline constexpr std::int32_t kMaxSweepAverages = 32;

// The rates beside the SAMPLERATE item's a sweep may run at, where the device records them.
inline constexpr std::array<std::uint32_t, 6> kSweepRates{44100, 48000, 88200, 96000, 176400, 192000};

// The rate the settings choose, `itemRate` when they choose the SAMPLERATE item's.
constexpr std::uint32_t SweepRate(const SweepSettings& settings, std::uint32_t itemRate) {
  return settings.rateHz != 0 ? settings.rateHz : itemRate;
}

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
