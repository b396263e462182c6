#include "cli/room_input.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "cli/analysis_window_option.h"
#include "cli/time_input.h"

namespace quarvel::cli {

std::vector<std::string_view> SplitInlineValues(std::span<const std::string_view> args) {
  std::vector<std::string_view> split;
  for (const std::string_view arg : args) {
    const auto eq = arg.find('=');
    if (arg.starts_with("--") && eq != std::string_view::npos) {
      split.push_back(arg.substr(0, eq));
      split.push_back(arg.substr(eq + 1));
    } else {
      split.push_back(arg);
    }
  }
  return split;
}

analysis::BandSpacing ParseBands(std::string_view text) {
  if (text == "octave") return analysis::BandSpacing::Octave;
  if (text == "third") return analysis::BandSpacing::Third;
  throw BadArgument{"--bands must be one of octave, third, not \"" + std::string(text) + "\""};
}

double AnalysisRate(const files::TTimeFile& file) {
  const double stored = file.rateRecord;
  if (stored >= 1000 && stored <= 1e6 && stored == std::floor(stored)) return stored;
  return file.sampleRate;
}

std::optional<RoomInput> AnalyseRoomFile(const std::filesystem::path& path, analysis::BandSpacing spacing,
                                         std::ostream& err) {
  std::optional<files::TTimeFile> file = ReadTimeInput(path, err);
  if (!file) return std::nullopt;
  RoomInput input{std::move(*file), 0, {}};
  input.rateHz = AnalysisRate(input.file);
  try {
    input.room = analysis::AnalyseRoom(input.file.samples, input.rateHz, spacing);
  } catch (const std::invalid_argument& e) {
    err << "quarvel-cli: " << path.string() << ": " << e.what() << '\n';
    return std::nullopt;
  }
  return input;
}

}  // namespace quarvel::cli
