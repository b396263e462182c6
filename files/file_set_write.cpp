/*
 * Splits a joint write into two loops, staging and then committing, so that a failed Write returns
 * before any target is replaced. TryTargets does only the staging, with no bytes, and lets each
 * trial go out of scope uncommitted.
 */
#include "files/file_set_write.h"

#include "files/whole_file_write.h"

namespace quarvel::files {

std::string TryTargets(std::span<const std::filesystem::path> paths) {
  for (const auto& path : paths) {
    StagedFile trial;  // removes its empty temporary file again
    if (std::string error = trial.Write(path, {}); !error.empty()) return error;
  }
  return {};
}

std::string WriteFileSet(std::span<const FileContent> files) {
  std::vector<StagedFile> staged(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (std::string error = staged[i].Write(files[i].path, files[i].bytes); !error.empty()) return error;
  }
  for (StagedFile& file : staged) {
    if (std::string error = file.Commit(); !error.empty()) return error;
  }
  return {};
}

}  // namespace quarvel::files
