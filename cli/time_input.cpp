/*
 * Reads a response through ReadImpulseInput and passes on its time file alone; an error gives an
 * empty result, whereas a note is only reported on err.
 */
#include "cli/time_input.h"

namespace quarvel::cli {

std::optional<files::TTimeFile> ReadTimeInput(const std::filesystem::path& path, std::ostream& err,
                                              const files::ImpulseInputOptions& options) {
  files::FileRead<files::ImpulseInput> read = files::ReadImpulseInput(path, options);
  if (!read.file) {
    err << "quarvel-cli: " << read.error << '\n';
    return std::nullopt;
  }
  if (!read.file->note.empty()) err << "quarvel-cli: " << read.file->note << '\n';
  return std::move(read.file->time);
}

}  // namespace quarvel::cli
