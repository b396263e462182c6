#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace quarvel::files {

// One whole file written beside its target under a unique temporary name, put in the
// target's place only by Commit, so that a failed or abandoned save leaves the old file as
// it was and nothing of its own behind. The target is the final target of a symbolic link;
// a target that exists and is not a regular file (a directory, a FIFO, a device) is refused.
// The file keeps the replaced file's permissions; a new one gets those of the umask.
class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  // Removes a temporary file that was never committed.
  ~StagedFile();

  // Writes `bytes` to a new temporary file for `path`. Returns an empty text, or the error to
  // show, which names `path`; nothing is left behind then.
  std::string Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
  // Renames the written file over the target. Returns an empty text, or the error.
  std::string Commit();

 private:
  void Discard();

  std::filesystem::path shown_;      // the name the user chose
  std::filesystem::path target_;     // the file it stands for
  std::filesystem::path temporary_;  // empty when nothing is pending
};

// Writes `bytes` as the whole content of `path` through a StagedFile. Returns an empty text,
// or the error to show.
std::string WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace quarvel::files
