/*
 * Turns one time file into a table of room-acoustic parameters. The arguments are parsed first,
 * and a BadArgument thrown on the way becomes one error line and an exit status. The analysed room
 * then feeds both the table rows and the notes in the header, and the two go either to the
 * terminal stream or to a file. Each stage that fails returns its own status, so nothing is
 * written after a failed analysis.
 */
#include "cli/acoustics_command.h"

#include <ctime>
#include <filesystem>
#include <optional>

#include "cli/analysis_window_option.h"
#include "cli/exit_status.h"
#include "cli/room_input.h"
#include "decaywindow/acoustics_rows.h"
#include "files/acoustics_text.h"

namespace quarvel::cli {
namespace {

// Text for the table's header only: editing it changes no computation, so it has to follow the
// analysis whenever that changes.
constexpr const char* kMethod =
    "Schroeder backward integration with Lundeby's noise compensation; bands per IEC 61260-1 class 1, zero "
    "phase; EDT 0 ... -10 dB, T20 -5 ... -25 dB, T30 -5 ... -35 dB (ISO 3382)";

struct AcousticsOptions {
  std::filesystem::path input;
  std::optional<std::filesystem::path> output;
  analysis::BandSpacing bands = analysis::BandSpacing::Octave;
};

// The one argument without leading dashes is the input; a second one is refused, as is any unknown
// option. `split` owns the views that `args` spans, so it must live as long as the loop.
AcousticsOptions Parse(std::span<const std::string_view> given) {
  const std::vector<std::string_view> split = SplitInlineValues(given);
  const std::span<const std::string_view> args(split);
  AcousticsOptions o;
  bool haveInput = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--bands") {
      o.bands = ParseBands(OptionValue(args, i));
    } else if (arg == "--out") {
      o.output = std::filesystem::path(std::string(OptionValue(args, i)));
      if (o.output->empty()) throw BadArgument{"--out needs a file name"};
    } else if (arg.starts_with("--") || haveInput) {
      throw BadArgument{"unknown argument \"" + std::string(arg) + "\" for acoustics; see quarvel-cli acoustics --help"};
    } else {
      o.input = std::filesystem::path(std::string(arg));
      haveInput = true;
    }
  }
  if (!haveInput) throw BadArgument{"acoustics needs a time file"};
  return o;
}

// Local time, such as "2024-05-01 09:30:00": 19 characters, which fit the buffer with their
// terminator. strftime returns 0 if they did not, and the date is then empty.
std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) > 0 ? text : "";
}

}  // namespace

int RunAcoustics(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  AcousticsOptions o;
  try {
    o = Parse(args);
  } catch (const BadArgument& bad) {
    err << "quarvel-cli: " << bad.text << '\n';
    return kExitBadArguments;
  }
  const std::optional<RoomInput> input = AnalyseRoomFile(o.input, o.bands, err);
  if (!input) return kExitInputRefused;
  const std::vector<files::TAcousticsRow> rows = decaywindow::AcousticsRows(input->room);
  const files::TAcousticsTextHeader header{
      .program = "Quarvel",
      .date = Now(),
      .source = o.input.string(),
      .sampleRate = input->rateHz,
      .bands = o.bands == analysis::BandSpacing::Octave ? "octave" : "third-octave",
      .method = kMethod,
      .notes = decaywindow::MissingValueNotes(input->room)};
  if (!o.output) {
    out << files::FormatAcousticsText(header, rows);
    return kExitSuccess;
  }
  // An empty string from the writer means success; otherwise it is the message to show.
  if (const std::string error = files::WriteAcousticsText(*o.output, header, rows); !error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return kExitOutputFailed;
  }
  // With the table in a file, `out` is free for a summary. The broadband row is not counted as a
  // band: 11 rows are reported as 10 bands.
  out << "acoustics: " << o.output->string() << ", " << rows.size() - 1 << " " << header.bands
      << " bands and broadband";
  if (!header.notes.empty()) out << ", " << header.notes.size() << " with values missing (see its notes)";
  out << '\n';
  return kExitSuccess;
}

std::string AcousticsUsage() {
  return R"(
       quarvel-cli acoustics FILE [--bands octave|third] [--out FILE]
acoustics  writes the room-acoustic parameters of a time file or WAV as a tab-separated
           table, to the terminal without --out: per band [octave] and broadband last,
           the band centre in Hz, EDT, T20, T30 in s, the correlation r of each fit,
           C50, C80 in dB, D50 in %, Ts in ms; empty where not measurable, with a '*'
           note saying why. '.' as decimal point, after '*' lines naming the settings.
)";
}

}  // namespace quarvel::cli
