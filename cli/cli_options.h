#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exit_status.h"
#include "platform/jack/jack_routes.h"
#include "platform/simrig/simulated_rig.h"

namespace quarvel::cli {

// What `quarvel-cli measure` was asked to do; every value already checked.
struct MeasureOptions {
  std::optional<std::string> input;   // device number or name; the simulated rig when empty
  std::optional<std::string> output;
  std::int16_t order = 12;
  std::uint16_t rate = 44100;
  std::int32_t averages = 1;
  std::int32_t amplitude = 16422;  // "-6 dB"
  bool atc = false;
  std::int32_t atcOffset = 0;      // "CORRECT TIME"
  platform::simrig::SimulatedRigOptions rig = DefaultRig();
  std::optional<std::filesystem::path> qtf;
  std::optional<std::filesystem::path> wav;
  std::optional<std::filesystem::path> wavFloat;  // 32-bit float, unscaled, with its time origin
  // Time between opening the devices and the first capture: to route ports or to walk to
  // the loudspeaker.
  double startDelaySeconds = 0.0;
  // --connect: the JACK client's routes, exactly these; `devices` takes them too.
  std::vector<platform::jack::JackRoute> connect;

  // The rig as the command line starts from: the room, 384 samples of latency, real time.
  static platform::simrig::SimulatedRigOptions DefaultRig();
};

enum class CommandKind { Help, Devices, Measure, Plot, Response, Acoustics };

struct Command {
  CommandKind kind = CommandKind::Help;
  MeasureOptions measure;
  std::vector<std::string_view> plotArgs;  // after "plot", "response" or "acoustics"; checked by that command
  std::string helpTopic;  // Help: the command asked about; empty for all of them
};

struct ParsedCommand {
  std::optional<Command> command;
  std::string error;  // one line naming the option and the allowed values
  int exitStatus = kExitBadArguments;  // when `command` is empty: kExitInputRefused for a file option's file
};

// Parses the arguments after the program name. Options take their value as the next
// argument or after '='. An FIR file is read here, so that a bad one is a bad argument.
// "--help" or "-h" after a command asks for that command's help.
ParsedCommand ParseCommandLine(std::span<const std::string_view> args);

// Whether a command's arguments hold "--help" or "-h".
bool AsksForHelp(std::span<const std::string_view> args);

// The help of one command ("devices", "measure", "plot") with its own options; of every
// command when `command` is empty. The plot's kinds come from PlotUsage, the exit statuses
// from kExitStatusText.
std::string UsageText(std::string_view command = {});

}  // namespace quarvel::cli
