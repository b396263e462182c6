/*
 * Prepares what the room commands work on: arguments in one uniform form, the band spacing and the
 * analysis of a file. AnalyseRoomFile reads the samples, picks their rate and runs the analysis; a
 * refusal in either step becomes one line on err and an empty result.
 */
#include "cli/room_input.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "cli/analysis_window_option.h"
#include "files/impulse_input.h"

namespace quarvel::cli {

std::vector<std::string_view> SplitInlineValues(std::span<const std::string_view> args) {
  std::vector<std::string_view> split;
  for (const std::string_view arg : args) {
    // Only the first '=' splits: "--a=b=c" gives "--a" and "b=c", "--a=" gives an empty value, and
    // "x=1" stays whole.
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
  // A rate such as 44100.5 fails the whole-number test, and a NaN fails the comparisons; both fall
  // back to sampleRate.
  if (stored >= 1000 && stored <= 1e6 && stored == std::floor(stored)) return stored;
  return file.sampleRate;
}

std::optional<RoomInput> AnalyseRoomFile(const std::filesystem::path& path, analysis::BandSpacing spacing,
                                         std::ostream& err) {
  // All of the file's samples: a fit into an MLS block would cut a long tail or pad the noise
  // the decay's floor is measured in with zeros.
  files::FileRead<files::ImpulseSamples> read = files::ReadImpulseSamples(path, {});
  if (!read.file) {
    err << "quarvel-cli: " << read.error << '\n';
    return std::nullopt;
  }
  RoomInput input{read.file->timeFile ? AnalysisRate(*read.file->timeFile) : read.file->rate, {}};
  try {
    // Only invalid_argument is turned into a refusal; other exceptions pass on to the caller.
    input.room = analysis::AnalyseRoom(read.file->samples, input.rateHz, spacing);
  } catch (const std::invalid_argument& e) {
    err << "quarvel-cli: " << path.string() << ": " << e.what() << '\n';
    return std::nullopt;
  }
  return input;
}

}  // namespace quarvel::cli
