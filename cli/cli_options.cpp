#include "cli/cli_options.h"

#include "cli/commands.h"

namespace quarvel::cli {

ParsedCommand ParseCommandLine(std::span<const std::string_view> args) {
  try {
    if (!args.empty() && args[0] == "devices") {
      Command devices;
      devices.measure.connect = ParseDevices(args.subspan(1));
      return {devices, {}};
    }
    if (!args.empty() && args[0] == "measure") return {Command{ParseMeasure(args.subspan(1))}, {}};
  } catch (const BadArgument& bad) {
    return {std::nullopt, bad.text, bad.exitStatus};
  }
  return {std::nullopt, "not a devices or measure command line"};
}

}  // namespace quarvel::cli
