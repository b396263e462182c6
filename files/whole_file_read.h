#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/file_read.h"

namespace quarvel::files {

// Reads all of `path`. Refuses, with a text naming the file, what cannot be opened, what is
// not a regular file once opened (a FIFO or a device would block or never end), and a file
// longer than `maxBytes`.
FileRead<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace quarvel::files
