/*
 * Dispatches a command line through one constant table, in which a row ties a command's name to
 * the functions that build its help and the one that runs it. RunCommandLine settles version and
 * help requests first, then looks up the first argument and hands the remaining ones to the row's
 * run function, turning a thrown BadArgument into a message and an exit status. Help texts and the
 * names listed in error messages come from the same rows, in table order.
 */
#include "cli/command_table.h"

#include <algorithm>

#include "cli/acoustics_command.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/option_table.h"
#include "cli/plot_command.h"
#include "cli/response_command.h"
#include "cli/sweep_command.h"
#include "cli/sweep_options.h"
#include "platform/versions/version_text.h"

namespace quarvel::cli {

namespace {

// The longest name, "acoustics", has 9 characters, so column 11 leaves two blanks after it; a
// longer name needs this value checked.
constexpr std::size_t kSummaryColumn = 11;

// Usage and options are function pointers, not strings, so the table can be constexpr and a help
// text is built only when asked for; the lambdas must stay captureless to convert.
constexpr CommandRow kCommands[] = {
    {.name = "devices",
     .usage = [] { return std::string("devices [--connect PORT=PEER ...]"); },
     .summary = "lists the input and output devices with their numbers, and the JACK client's\n"
                "ports, routes and round-trip latency.",
     .options = DevicesHelp,
     .run = RunDevicesCommand},
    {.name = "measure",
     .usage = [] { return std::string("measure [options]"); },
     .summary = "runs one MLS measurement and prints the peak, its position and the level check.",
     .options = MeasureHelp,
     .run = RunMeasureCommand},
    {.name = "plot",
     .usage = PlotSynopsis,
     .summary = "draws a time file or WAV into a PNG image, without a display; see below.",
     .options = PlotHelp,
     .run = RunPlot},
    {.name = "response",
     .usage = [] { return std::string("response FILE --frd OUT [options]"); },
     .summary = "writes the frequency response of a time file or WAV as text (FRD); see below.",
     .options = ResponseHelp,
     .run = RunResponse},
    {.name = "sweep",
     .usage = [] { return std::string("sweep [options]"); },
     .summary = "runs exponential sine sweeps: the linear response and the harmonic distortion\n"
                "H2 ... H9 and THD, in floating point at any rate the devices offer (JACK: the\n"
                "server's).",
     .options = SweepHelp,
     .run = RunSweep},
    {.name = "acoustics",
     .usage = [] { return std::string("acoustics FILE [--bands octave|third] [--out FILE]"); },
     .summary = "writes the room-acoustic parameters of a time file or WAV as a tab-separated\n"
                "table: per band and broadband last, the band centre in Hz, EDT, T20, T30 in s,\n"
                "the correlation r of each fit, C50, C80 in dB, D50 in %, Ts in ms; empty where\n"
                "not measurable, with a '*' note saying why; '.' as decimal point.",
     .options = AcousticsHelp,
     .run = RunAcoustics},
};

// "name       what it does"
std::string Summary(const CommandRow& command) { return HangingLines(command.name, kSummaryColumn, command.summary); }

// "devices, measure, plot, response and sweep"
std::string CommandNames() {
  std::string names;
  const auto commands = Commands();
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // The last name is tested by i + 1 == size: with six rows, i = 5 gets " and ", i = 1 to 4 get
    // ", " and i = 0 gets nothing.
    names += (i == 0 ? "" : i + 1 == commands.size() ? " and " : ", ") + std::string(commands[i].name);
  }
  return names;
}

// Matches the whole name, case included. The pointer leads into the static table, so it stays
// valid; null means no such command.
const CommandRow* Find(std::string_view name) {
  const auto commands = Commands();
  const auto it = std::find_if(commands.begin(), commands.end(), [&](const CommandRow& c) { return c.name == name; });
  return it == commands.end() ? nullptr : &*it;
}

// Position does not matter: "-h" counts even where an option's value would stand.
bool AsksForHelp(std::span<const std::string_view> args) {
  return std::any_of(args.begin(), args.end(), [](std::string_view a) { return a == "--help" || a == "-h"; });
}

int Refuse(const std::string& why, std::ostream& err) {
  err << "quarvel-cli: " << why << '\n';
  return kExitBadArguments;
}

}  // namespace

std::span<const CommandRow> Commands() { return kCommands; }

std::string CommandHelp(const CommandRow& command) {
  return "usage: quarvel-cli " + command.usage() + "\n\n" + Summary(command) + "\n" + command.options() + "\n" +
         kExitStatusText;
}

std::string OverallHelp() {
  std::string text;
  for (const CommandRow& command : Commands()) {
    // "usage: " and the blanks are both 7 characters wide, which aligns the synopses; the text is
    // empty only for the first row.
    text += (text.empty() ? "usage: " : "       ") + ("quarvel-cli " + command.usage()) + "\n";
  }
  text += "       quarvel-cli COMMAND --help\n\n";
  for (const CommandRow& command : Commands()) text += Summary(command);
  for (const CommandRow& command : Commands()) text += "\n" + command.options();
  return text + "\nquarvel-cli --version shows the version, the licence and the libraries' versions.\n\n" +
         kExitStatusText;
}

int RunCommandLine(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Refuse("no command given; see quarvel-cli --help", err);
  const std::string_view name = args[0];
  // Accepted only alone; with further arguments "--version" falls through to the lookup and is
  // refused as an unknown command.
  if (args.size() == 1 && name == "--version") {
    out << platform::versions::VersionText("quarvel-cli");
    return kExitSuccess;
  }
  if (name == "--help" || name == "-h" || (name == "help" && args.size() == 1)) {
    out << OverallHelp();
    return kExitSuccess;
  }
  if (name == "help") {
    // Exactly one topic is allowed: "help plot extra" has three arguments, leaves the pointer null
    // and is refused like an unknown name.
    const CommandRow* topic = args.size() == 2 ? Find(args[1]) : nullptr;
    if (topic == nullptr) return Refuse("help takes one of the commands " + CommandNames(), err);
    out << CommandHelp(*topic);
    return kExitSuccess;
  }
  const CommandRow* command = Find(name);
  if (command == nullptr) {
    return Refuse("unknown command \"" + std::string(name) + "\"; the commands are " + CommandNames(), err);
  }
  // Comes before the run, so help is shown even when other arguments are wrong.
  if (AsksForHelp(args.subspan(1))) {
    out << CommandHelp(*command);
    return kExitSuccess;
  }
  try {
    return command->run(args.subspan(1), out, err);
  } catch (const BadArgument& bad) {
    err << "quarvel-cli: " << bad.text << '\n';
    return bad.exitStatus;
  }
}

}  // namespace quarvel::cli
