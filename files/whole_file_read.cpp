/*
 * Reads a regular file into one byte vector sized from the length found at opening, and turns each
 * failure into a text that names the path.
 */
#include "files/whole_file_read.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/regular_file.h"

namespace quarvel::files {

namespace {

FileRead<std::vector<std::uint8_t>> Refused(std::string text) { return {std::nullopt, std::move(text)}; }

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

}  // namespace

FileRead<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
  const OpenedFile opened = OpenRegularFile(path);
  if (!opened.file) return Refused("Cannot open " + Quoted(path) + ": " + opened.reason);
  // Tested before the buffer is allocated, so a huge file costs no memory; exactly `maxBytes`
  // still passes.
  if (opened.size > maxBytes) {
    return Refused(Quoted(path) + " is too large (" + std::to_string(opened.size) + " bytes) for this kind of file.");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(opened.size));
  // A short count without the stream's error flag means the end came early; bytes appended after
  // opening are not read.
  if (std::fread(bytes.data(), 1, bytes.size(), opened.file.get()) != bytes.size()) {
    return Refused(std::ferror(opened.file.get()) ? "Cannot read " + Quoted(path) + ": " + std::strerror(errno)
                                                  : Quoted(path) + " became shorter while it was read.");
  }
  return {std::move(bytes), {}};
}

}  // namespace quarvel::files
