#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/room/room_parameters.h"
#include "files/time_file.h"

namespace quarvel::cli {

// The arguments with each "--name=value" split into "--name" and "value", so that the room
// commands take a value either way, as measure does; the views point into `args`.
std::vector<std::string_view> SplitInlineValues(std::span<const std::string_view> args);

// "octave" or "third"; BadArgument otherwise.
analysis::BandSpacing ParseBands(std::string_view text);

// The rate the room analysis takes: the one the file records, a whole number of Hz from 1000
// to 1000000; else the rate its load selects. Decay times scale with it, so a file of 96 kHz is
// analysed at 96 kHz although the program would switch to 44100.
double AnalysisRate(const files::TTimeFile& file);

struct RoomInput {
  double rateHz = 0;
  analysis::RoomAcoustics room;
};

// The file's samples, all of them, at its own rate, analysed in `spacing`; empty, after saying why on
// `err`, when it is refused or holds no decay at all (silent, too short for any band).
std::optional<RoomInput> AnalyseRoomFile(const std::filesystem::path& path, analysis::BandSpacing spacing,
                                         std::ostream& err);

}  // namespace quarvel::cli
