#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "files/time_file.h"

namespace quarvel::cli {

// The response a command works on: a time file, or a WAV file told by its content, as LOAD
// TIMEFILE takes them; empty, after saying why on `err`, when the file is refused.
std::optional<files::TTimeFile> ReadTimeInput(const std::filesystem::path& path, std::ostream& err);

}  // namespace quarvel::cli
