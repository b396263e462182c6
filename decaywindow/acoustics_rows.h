#pragma once
// The room-acoustic parameters of an analysis as table rows, and why values are missing.
#include <optional>
#include <string>
#include <vector>

#include "analysis/room/room_parameters.h"
#include "files/acoustics_text.h"

namespace quarvel::decaywindow {

// One row per band of `room`, in its order (broadband last); a value empty where the
// analysis has none.
std::vector<files::TAcousticsRow> AcousticsRows(const analysis::RoomAcoustics& room);

// "1000 Hz", "31.5 Hz", or "broadband" for no band.
std::string BandName(const std::optional<analysis::Band>& band);

// One line per band with a missing value, naming the band and the reason: the analysis's
// own ("too short for this band"), or, for a decay fit, the band's dynamic range and the one
// the fit needs, or that the decay does not fall that far.
std::vector<std::string> MissingValueNotes(const analysis::RoomAcoustics& room);

}  // namespace quarvel::decaywindow
