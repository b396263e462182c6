#include "cli/acoustics_command.h"

#include <filesystem>
#include <optional>

#include "cli/option_table.h"
#include "cli/option_values.h"
#include "cli/exit_status.h"
#include "cli/room_input.h"
#include "decaywindow/acoustics_rows.h"
#include "files/acoustics_text.h"
#include "files/response_text.h"

namespace quarvel::cli {
namespace {

constexpr const char* kMethod =
    "Schroeder backward integration with Lundeby's noise compensation; bands per IEC 61260-1 class 1, zero "
    "phase; EDT 0 ... -10 dB, T20 -5 ... -25 dB, T30 -5 ... -35 dB (ISO 3382)";

struct AcousticsOptions {
  std::filesystem::path input;
  std::optional<std::filesystem::path> output;
  analysis::BandSpacing bands = analysis::BandSpacing::Octave;
};

constexpr OptionRow<AcousticsOptions> kRows[] = {
    {.name = "--bands", .value = "octave|third", .help = "the bands [octave]",
     .parse = [](AcousticsOptions& o, std::string_view v) { o.bands = ParseBands(v); }},
    {.name = "--out", .value = "FILE", .help = "the table's file [the terminal]",
     .parse = [](AcousticsOptions& o, std::string_view v) { o.output = FileValue("--out", v); }},
};

}  // namespace

int RunAcoustics(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  AcousticsOptions o;
  OptionParser("acoustics").Add(std::span(kRows), o).File(o.input, "acoustics needs a time file").Parse(args);
  const std::optional<RoomInput> input = AnalyseRoomFile(o.input, o.bands, err);
  if (!input) return kExitInputRefused;
  const std::vector<files::TAcousticsRow> rows = decaywindow::AcousticsRows(input->room);
  const files::TAcousticsTextHeader header{
      .program = "Quarvel",
      .date = files::ResponseTextDateNow(),
      .source = o.input.string(),
      .sampleRate = input->rateHz,
      .bands = o.bands == analysis::BandSpacing::Octave ? "octave" : "third-octave",
      .method = kMethod,
      .notes = decaywindow::MissingValueNotes(input->room)};
  if (!o.output) {
    out << files::FormatAcousticsText(header, rows);
    return kExitSuccess;
  }
  if (const std::string error = files::WriteAcousticsText(*o.output, header, rows); !error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return kExitOutputFailed;
  }
  out << "acoustics: " << o.output->string() << ", " << rows.size() - 1 << " " << header.bands
      << " bands and broadband";
  if (!header.notes.empty()) out << ", " << header.notes.size() << " with values missing (see its notes)";
  out << '\n';
  return kExitSuccess;
}

std::string AcousticsHelp() { return OptionsHelp(std::span(kRows)); }

}  // namespace quarvel::cli
