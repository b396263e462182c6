#include <iostream>
#include <string_view>
#include <vector>

#include "cli/acoustics_command.h"
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/plot_command.h"
#include "cli/response_command.h"

int main(int argc, char** argv) {
  using namespace quarvel::cli;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const ParsedCommand parsed = ParseCommandLine(args);
  if (!parsed.command) {
    std::cerr << "quarvel-cli: " << parsed.error << '\n';
    return parsed.exitStatus;
  }
  switch (parsed.command->kind) {
    case CommandKind::Help:
      std::cout << UsageText(parsed.command->helpTopic);
      if (parsed.command->helpTopic.empty() || parsed.command->helpTopic == "plot") std::cout << PlotUsage();
      if (parsed.command->helpTopic.empty() || parsed.command->helpTopic == "response") std::cout << ResponseUsage();
      if (parsed.command->helpTopic.empty() || parsed.command->helpTopic == "acoustics") std::cout << AcousticsUsage();
      std::cout << '\n' << kExitStatusText;
      return kExitSuccess;
    case CommandKind::Devices:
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
  return kExitBadArguments;
}
