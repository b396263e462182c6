#include "files/whole_file_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace quarvel::files {

namespace {

std::string Failure(const char* what, const std::filesystem::path& path, int error) {
  return std::string(what) + " \"" + path.string() + "\": " + std::strerror(error);
}

}  // namespace

std::string WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::filesystem::path temporary = path;
  temporary += ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return Failure("Cannot create", path, errno);  // the name the user chose
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  int error = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && !closed) error = errno;
  if (!written || !closed) {
    std::remove(temporary.c_str());
    return Failure("Cannot write", path, error);
  }
  std::error_code renameError;
  std::filesystem::rename(temporary, path, renameError);
  if (renameError) {
    std::remove(temporary.c_str());
    return "Cannot write \"" + path.string() + "\": " + renameError.message();
  }
  return {};
}

}  // namespace quarvel::files
