#include "cli/time_input.h"

namespace quarvel::cli {

std::optional<files::TTimeFile> ReadTimeInput(const std::filesystem::path& path, std::ostream& err,
                                              const files::ImpulseInputOptions& options) {
  files::ImpulseInputRead read = files::ReadImpulseInput(path, options);
  if (!read.file) err << "quarvel-cli: " << read.error << '\n';
  if (!read.note.empty()) err << "quarvel-cli: " << read.note << '\n';
  return std::move(read.file);
}

}  // namespace quarvel::cli
