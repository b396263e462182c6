#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::files {

struct WholeFileRead {
  std::optional<std::vector<std::uint8_t>> bytes;
  std::string error;  // when `bytes` is empty: the text to show
};

// Reads all of `path`. Refuses, with a text naming the file, what cannot be opened, what is
// not a regular file once opened (a FIFO or a device would block or never end), and a file
// longer than `maxBytes`.
WholeFileRead ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace quarvel::files
