/*
 * Runs the program: it answers a lone "--version" and everything about "sweep" directly, and
 * passes other command lines to ParseCommandLine, whose result selects the function to run. Sweep
 * has to be caught first because CommandKind has no value for it. What the chosen function returns
 * becomes the process's exit status.
 */
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/acoustics_command.h"
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/plot_command.h"
#include "cli/response_command.h"
#include "cli/sweep_command.h"
#include "cli/sweep_options.h"
#include "platform/versions/version_text.h"

int main(int argc, char** argv) {
  using namespace quarvel::cli;
  // Skips the program name; the views point into argv, which lasts as long as the process.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << quarvel::platform::versions::VersionText("quarvel-cli");
    return kExitSuccess;
  }
  if (args.size() == 2 && args[0] == "help" && args[1] == "sweep") {
    std::cout << SweepUsage();
    return kExitSuccess;
  }
  if (!args.empty() && args[0] == "sweep") {
    if (AsksForHelp(std::span(args).subspan(1))) {
      std::cout << SweepUsage();
      return kExitSuccess;
    }
    return RunSweep(std::span(args).subspan(1), std::cout, std::cerr);
  }
  const ParsedCommand parsed = ParseCommandLine(args);
  if (!parsed.command) {
    std::cerr << "quarvel-cli: " << parsed.error << '\n';
    // Not a fixed status: a refused FIR file gives 3 here, a plain mistake in the arguments 2.
    return parsed.exitStatus;
  }
  switch (parsed.command->kind) {
    case CommandKind::Help:
      std::cout << UsageText(parsed.command->helpTopic);
      // An empty topic prints every section; "plot" adds only the plot's usage, and "devices" none
      // of these, just UsageText and the exit statuses.
      if (parsed.command->helpTopic.empty() || parsed.command->helpTopic == "plot") std::cout << PlotUsage();
      if (parsed.command->helpTopic.empty() || parsed.command->helpTopic == "response") std::cout << ResponseUsage();
      if (parsed.command->helpTopic.empty() || parsed.command->helpTopic == "acoustics") std::cout << AcousticsUsage();
      if (parsed.command->helpTopic.empty()) std::cout << '\n' << SweepUsage();
      if (parsed.command->helpTopic.empty()) {
        std::cout << "\nquarvel-cli --version shows the version, the licence and the libraries' versions.\n";
      }
      std::cout << '\n' << kExitStatusText;
      return kExitSuccess;
    case CommandKind::Devices:
      // The routes of "devices" travel in the measure options, which have the `connect` field for
      // both commands.
      return RunDevices(parsed.command->measure.connect, std::cout, std::cerr);
    case CommandKind::Measure:
      return RunMeasure(parsed.command->measure, std::cout, std::cerr);
    case CommandKind::Plot:
      return RunPlot(parsed.command->plotArgs, std::cout, std::cerr);
    case CommandKind::Response:
      return RunResponse(parsed.command->plotArgs, std::cout, std::cerr);
    case CommandKind::Acoustics:
      return RunAcoustics(parsed.command->plotArgs, std::cout, std::cerr);
  }
  // Reached only if `kind` holds none of the enumerators, since every case above returns.
  return kExitBadArguments;
}
