#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace quarvel::files {

// Writes `bytes` as the whole content of `path`: into a temporary file beside it, renamed
// over the target only once everything is written, so that a failed save leaves the old
// file as it was and no half-written one. Returns an empty text, or the error to show.
std::string WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace quarvel::files
