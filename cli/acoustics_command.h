#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace quarvel::cli {

// `quarvel-cli acoustics FILE [--bands octave|third] [--out FILE]`: the room-acoustic
// parameters of a time file or WAV per band and broadband as a tab-separated table, to `out`
// without --out. Returns an exit status of exit_status.h; failures go to `err` as one line.
int RunAcoustics(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

std::string AcousticsUsage();

}  // namespace quarvel::cli
