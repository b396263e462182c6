#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "freqwindow/calibration.h"
#include "freqwindow/overlay_loading.h"
#include "freqwindow/response_data.h"
#include "platform/settings_store.h"

namespace quarvel::freqwindow {

// SAVE and QUICKSAVE: the display curve as last prepared, as QFR (linear window, LinDisplay
// with FirstBin, N and the rate in its header) or SMR (smooth window, SmoothDisplay).
// Returns an empty text, or the error to show; the file is written whole or not at all.
std::string SaveResponse(const TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate);

// Slot 1 or 2: "Quicky1.QFR" / "Quicky2.QFR" in a linear window, "Quicky1.SMR" /
// "Quicky2.SMR" in a smooth one, resolved against the working directory.
std::filesystem::path QuicksavePath(int slot, TAnalysisMode mode);
// "QSAVE1" or "QSAVE2".
const char* QuicksaveValue(int slot);

// QUICKSAVE n: writes the slot's file and, only when it was written, its full path to the
// slot's value. Returns an empty text, or the error to show.
std::string QuickSave(const TResponseData& doc, int slot, std::uint32_t rate, platform::SettingsStore& store);

// OVERLAY QUICKSAVE n: loads the file the slot's value names as the overlay (LoadOverlay, which
// tells its form by its content and sets `dialogKind`, the overlay load dialog's choice), and
// checks SHOW OVERLAY when that worked. Nothing happens for
// a stored path of 4 characters or fewer. The window shows nothing of a file it cannot read.
TOverlayLoad OverlayQuickSave(TResponseData& doc, int slot, std::uint32_t rate, const platform::SettingsStore& store,
                              TOverlayKind& dialogKind);

// SAVE AS CAL: the measured response (LinRaw, or all of SmoothRaw) written as CAL or CSM;
// when no calibration is in memory yet, the file is loaded at once. Returns an empty text,
// or the write error; `load` receives the outcome of that load.
std::string SaveAsCalibration(TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate,
                              platform::SettingsStore& store, TLoadOutcome& load);

}  // namespace quarvel::freqwindow
