#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"
#include "cli/exit_status.h"

namespace quarvel::cli {

// The arguments after "devices": the routes of --connect; BadArgument for anything else.
std::vector<platform::jack::JackRoute> ParseDevices(std::span<const std::string_view> args);

// Lists the input and the output devices, one "  <number>: <name>" line each, then, with a
// JACK server, the client's routes (`connect`, else the physical ports) and round trips.
int RunDevices(const std::vector<platform::jack::JackRoute>& connect, std::ostream& out, std::ostream& err);
// `quarvel-cli devices [--connect PORT=PEER ...]`, the arguments after "devices".
int RunDevicesCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
std::string DevicesHelp();

// One measurement through the engine, as the desktop program runs "MLS ONLY"; prints the
// results to `out` and every failure as one line on `err`. A device error ends the process
// with kExitMeasurementFailed from inside the engine's error report.
int RunMeasure(const MeasureOptions& options, std::ostream& out, std::ostream& err);
// `quarvel-cli measure [options]`, the arguments after "measure".
int RunMeasureCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace quarvel::cli
