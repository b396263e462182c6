#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "files/text_calibration.h"
#include "freqwindow/response_data.h"
#include "platform/settings_store.h"

namespace quarvel::freqwindow {

inline constexpr char kLinCalValue[] = "LinCal";  // full path of the last CAL file loaded
inline constexpr char kLogCalValue[] = "LogCal";  // full path of the last CSM file loaded
inline constexpr char kCalm0Value[] = "CALM0";    // USE CAL of linear windows
inline constexpr char kCalm1Value[] = "CALM1";    // USE CAL of smooth windows

// What a load tells the window: done; refused, with an information box to show; the file
// could not be read, with the error text; or a stored file does not apply to this window,
// with nothing to tell.
struct TLoadOutcome {
  enum class Kind { Loaded, Refused, Unreadable, Ignored };
  Kind kind = Kind::Loaded;
  std::string caption;     // Refused: the box's caption
  std::string text;        // Refused: the box's text; Unreadable: the error
  bool otherSize = false;  // Refused: a linear calibration of another N
};

// A calibration load, with a text file's sensitivity line, for the status panel; empty for a
// stored file or a text without one. Never applied.
struct TCalibrationLoad : TLoadOutcome {
  std::optional<files::TSensitivity> sensitivity;
};

// The full path a load stores ("LinCal", "LogCal", the overlay name): absolute and normalised.
std::string FullPath(const std::filesystem::path& path);

// A CAL file of the window's N and rate: bins 0 … N/2 − 1 into LinCalData, CalFirstBin from
// it, its full path to "LinCal", USE CAL enabled. Another N or rate: "Cal data has wrong
// length or rate", USE CAL unchecked, the calibration in memory and CalFirstBin kept.
// A file that cannot be read, is short or holds values no response has changes nothing.
// FirstBin is settled (SettleFirstBin) after every outcome, as with the other loaders.
TLoadOutcome LoadLinearCalibration(TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate,
                                   platform::SettingsStore& store);

// A CSM file of the window's rate: its 300 points into SmoothCalData, its full path to
// "LogCal", USE CAL enabled. Another rate: the "Samplerate Problem:" box, USE CAL unchecked
// and disabled. A file that cannot be read or is short: USE CAL disabled, nothing else
// changes, no box.
TLoadOutcome LoadSmoothCalibration(TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate,
                                   platform::SettingsStore& store);

// LOAD CAL's file of either form, told by its content: a stored (binary) file through the
// mode's loader above; a text calibration, parsed whole first (a refusal names the line and
// changes nothing), laid onto the mode's bins or points by ApplyTextCalibration, its full path
// stored as the mode's file, USE CAL enabled. Needs the mode's first computation.
TCalibrationLoad LoadCalibration(TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate,
                                 platform::SettingsStore& store);

// USE CAL: inverts the check, settles FirstBin, stores the check as "CALM0" or "CALM1" and
// returns the new LowerBin (= FirstBin). The window then runs AUTO GAIN SET.
std::int32_t ToggleUseCal(TResponseData& doc, platform::SettingsStore& store);

// The restore at a window's first computation: the last file of the mode reloaded and USE
// CAL checked as stored. Any failure leaves USE CAL unchecked and disabled and writes false
// to both stored checks. A linear file of another N leaves USE CAL disabled and is Ignored:
// no box, and the stored values stay for the windows it was made for. Returns the outcome of
// the load, for its box.
TCalibrationLoad RestoreCalibration(TResponseData& doc, std::uint32_t rate, platform::SettingsStore& store);

}  // namespace quarvel::freqwindow
