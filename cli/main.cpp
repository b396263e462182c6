#include <iostream>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"
#include "cli/commands.h"

int main(int argc, char** argv) {
  using namespace quarvel::cli;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const ParsedCommand parsed = ParseCommandLine(args);
  if (!parsed.command) {
    std::cerr << "quarvel-cli: " << parsed.error << '\n';
    return kExitBadArguments;
  }
  switch (parsed.command->kind) {
    case CommandKind::Help:
      std::cout << UsageText(parsed.command->helpTopic);
      return kExitSuccess;
    case CommandKind::Devices:
      return RunDevices(std::cout);
    case CommandKind::Measure:
      return RunMeasure(parsed.command->measure, std::cout, std::cerr);
  }
  return kExitBadArguments;
}
