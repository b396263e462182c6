#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "files/impulse_input.h"
#include "files/time_file.h"

namespace quarvel::cli {

// The response a command works on: a time file as LOAD TIMEFILE takes it, or a WAV (any
// length, width and channel count) or text response told by its content, fitted into an MLS
// block; how it was fitted goes to `err` as a note. Empty, after saying why on `err`, when the
// file is refused.
std::optional<files::TTimeFile> ReadTimeInput(const std::filesystem::path& path, std::ostream& err,
                                              const files::ImpulseInputOptions& options = {});

}  // namespace quarvel::cli
