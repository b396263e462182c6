/*
 * Reads a WAV or time file for the commands and turns a refusal into one line on `err`.
 */
#include "cli/time_input.h"

#include "files/wav_read.h"

namespace quarvel::cli {

std::optional<files::TTimeFile> ReadTimeInput(const std::filesystem::path& path, std::ostream& err) {
  files::TimeFileRead read = files::ReadWavOrTimeFile(path);
  if (!read.file) err << "quarvel-cli: " << read.error << '\n';
  return std::move(read.file);
}

}  // namespace quarvel::cli
