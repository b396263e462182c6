#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace quarvel::files {

// One file of a set that is written together.
struct FileContent {
  std::filesystem::path path;
  std::vector<std::uint8_t> bytes;
};

// Tries each path as the target of a whole file, leaving nothing behind, so that a wrong
// path is found before the work that makes the content. Returns an empty text, or the first
// error to show.
std::string TryTargets(std::span<const std::filesystem::path> paths);

// Every file or none: all are written beside their targets before any replaces one. Returns
// an empty text, or the first error to show.
std::string WriteFileSet(std::span<const FileContent> files);

}  // namespace quarvel::files
