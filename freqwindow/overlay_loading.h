#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "freqwindow/calibration.h"
#include "freqwindow/response_data.h"

namespace quarvel::freqwindow {

// The overlay file name stored for a refused load.
inline constexpr char kNoOverlayName[] = "nix";

struct TOverlayLoad {
  TLoadOutcome outcome;
  std::string panelText;  // on success: "O: " and the file's name, upper-cased, for status panel 1
};

// A QFR file laid on the window's bin grid: an N of its own is resampled (fewer bins repeated,
// more bins averaged), OverlayRef the mean magnitude of bins 0 … N/2 − 1, the full path cut to
// 150 characters as the overlay name, SHOW OVERLAY enabled, kind linear. Another rate: "Overlay
// data has wrong samplerate", SHOW OVERLAY unchecked, OverlayRef 0, name "nix". A file that
// cannot be read or holds too few bins changes nothing.
TOverlayLoad LoadLinearOverlay(TResponseData& doc, const std::filesystem::path& path, std::uint16_t rate);

// An SMR file: points 0 … 293 into SmoothOverlay (point 294 stays the end marker), OverlayRef
// their mean magnitude, OverlayFirstBin = FirstBin, kind smooth, name and SHOW OVERLAY as for
// the linear kind. Another rate: "Data has wrong samplerate", name "nix", SHOW OVERLAY
// disabled, the previous overlay kept. A file that cannot be read or is short changes nothing.
TOverlayLoad LoadSmoothOverlay(TResponseData& doc, const std::filesystem::path& path, std::uint16_t rate);

// The kind an overlay file's extension selects: ".QFR" linear, ".SMR" smooth (any case);
// empty for any other name.
std::optional<TOverlayKind> OverlayKindOfName(const std::filesystem::path& path);
// OverlayKindOfName, or `current` for any other name.
TOverlayKind OverlayKindOfFile(const std::filesystem::path& path, TOverlayKind current);

}  // namespace quarvel::freqwindow
