#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/plot_response_command.h"

int main(int argc, char** argv) {
  using namespace quarvel::cli;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "plot") {
    const auto plotArgs = std::span(args).subspan(1);
    if (AsksForHelp(plotArgs)) {
      // The plot's usage continues the general one; on its own it opens with "usage:".
      const std::string usage = PlotResponseUsage();
      std::cout << "usage: " << usage.substr(usage.find_first_not_of("\n "));
      return kExitSuccess;
    }
    if (IsResponsePlot(plotArgs)) return RunPlotResponse(plotArgs, std::cout, std::cerr);
  }
  const ParsedCommand parsed = ParseCommandLine(args);
  if (!parsed.command) {
    std::cerr << "quarvel-cli: " << parsed.error << '\n';
    return kExitBadArguments;
  }
  switch (parsed.command->kind) {
    case CommandKind::Help:
      std::cout << UsageText(parsed.command->helpTopic);
      if (parsed.command->helpTopic.empty()) std::cout << PlotResponseUsage();
      return kExitSuccess;
    case CommandKind::Devices:
      return RunDevices(std::cout);
    case CommandKind::Measure:
      return RunMeasure(parsed.command->measure, std::cout, std::cerr);
  }
  return kExitBadArguments;
}
