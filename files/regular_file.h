#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace quarvel::files {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct OpenedFile {
  FileHandle file;         // empty on error
  std::uint64_t size = 0;  // bytes, as the file stood when opened
  std::string reason;   // when `file` is empty: why, e.g. "it is not a regular file"
};

// Opens `path` for reading only when it is a regular file (a link to one included). A FIFO, a
// device or a directory is refused without waiting for a writer, so no reader can block on one.
OpenedFile OpenRegularFile(const std::filesystem::path& path);

}  // namespace quarvel::files
