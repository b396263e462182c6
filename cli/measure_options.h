#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_table.h"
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

// measure's options as they are given; Finish checks them together. The rows are sweep's
// too, for the rig and the devices.
struct MeasureArguments {
  MeasureOptions options;
  std::string model = "room";
  std::optional<double> gain;
  std::optional<std::uint32_t> delay;
  std::optional<std::filesystem::path> fir;

  static std::span<const OptionRow<MeasureArguments>> Rows();
  // The rig's model from --model and its options; the FIR file is read here, so that a bad
  // one is refused before anything plays (BadArgument with kExitInputRefused).
  MeasureOptions Finish() &&;
};

// The arguments after "measure"; BadArgument for the first that cannot be taken.
MeasureOptions ParseMeasure(std::span<const std::string_view> args);

// "PORT=PEER" added to the routes, or BadArgument naming the value.
void AddRoute(std::vector<platform::jack::JackRoute>& routes, std::string_view value);

std::string MeasureHelp();

}  // namespace quarvel::cli
