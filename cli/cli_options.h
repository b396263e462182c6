#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/exit_status.h"
#include "cli/measure_options.h"

namespace quarvel::cli {

// A devices or measure command line, the command's name first, as their commands take it;
// devices' routes land in measure.connect.
struct Command {
  MeasureOptions measure;
};

struct ParsedCommand {
  std::optional<Command> command;
  std::string error;  // one line naming the option and the allowed values
  int exitStatus = kExitBadArguments;  // when `command` is empty: kExitInputRefused for a file option's file
};

ParsedCommand ParseCommandLine(std::span<const std::string_view> args);

}  // namespace quarvel::cli
