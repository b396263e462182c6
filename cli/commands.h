#pragma once

#include <ostream>

#include "cli/cli_options.h"

namespace quarvel::cli {

// Exit statuses of quarvel-cli.
constexpr int kExitSuccess = 0;
constexpr int kExitMeasurementFailed = 1;
constexpr int kExitPlotFailed = 1;  // the image could not be written
constexpr int kExitBadArguments = 2;

// Lists the input and the output devices, one "  <number>: <name>" line each.
int RunDevices(std::ostream& out);

// One measurement through the engine, as the desktop program runs "MLS ONLY"; prints the
// results to `out` and every failure as one line on `err`. A device error ends the process
// with kExitMeasurementFailed from inside the engine's error report.
int RunMeasure(const MeasureOptions& options, std::ostream& out, std::ostream& err);

}  // namespace quarvel::cli
