#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "files/response_file.h"
#include "freqwindow/calibration.h"
#include "freqwindow/response_data.h"

namespace quarvel::freqwindow {

// The overlay file name stored for a refused load.
inline constexpr char kNoOverlayName[] = "nix";

struct TOverlayLoad {
  TLoadOutcome outcome;
  // On success: the file's name without its directory; status panel 1 shows "O: " and it,
  // upper-cased character by character.
  std::string fileName;
};

// A QFR file laid on the window's bin grid: an N of its own is resampled (fewer bins repeated,
// more bins averaged), OverlayRef the mean magnitude of bins 0 … N/2 − 1, the full path cut to
// 150 bytes as the overlay name, SHOW OVERLAY enabled, kind linear. Another rate: "Overlay
// data has wrong samplerate", SHOW OVERLAY unchecked, OverlayRef 0, name "nix". A file that
// cannot be read, holds too few bins or values no response has (files::ParseLinearResponse),
// or no magnitude above 0 (no curve to draw) changes nothing and is told as unreadable.
TOverlayLoad LoadLinearOverlay(TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate);

// An SMR file: points 0 … 293 into SmoothOverlay (point 294 stays the end marker), OverlayRef
// their mean magnitude, OverlayFirstBin = FirstBin, kind smooth, name and SHOW OVERLAY as for
// the linear kind. Another rate: "Data has wrong samplerate", name "nix", SHOW OVERLAY
// unchecked and disabled, the previous overlay's data kept. A file that cannot be read, is
// short, holds values no response has or no magnitude above 0 changes nothing.
TOverlayLoad LoadSmoothOverlay(TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate);

// The overlay commands' load: the file read as the form its content shows, whatever its name
// or the dialog's filter, by LoadLinearOverlay's or LoadSmoothOverlay's rules; a file of
// neither form is refused by the reader its extension, else `dialogKind`, selects.
// `dialogKind` (the load dialog's filter) becomes the kind of a file that could be parsed.
TOverlayLoad LoadOverlay(TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate,
                         TOverlayKind& dialogKind);

// The kind an overlay file's extension selects: ".QFR" linear, ".SMR" smooth (any case);
// empty for any other name.
std::optional<TOverlayKind> OverlayKindOfName(const std::filesystem::path& path);
// OverlayKindOfName, or `current` for any other name.
TOverlayKind OverlayKindOfFile(const std::filesystem::path& path, TOverlayKind current);

}  // namespace quarvel::freqwindow
