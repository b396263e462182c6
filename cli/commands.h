#pragma once

#include <ostream>
#include <vector>

#include "cli/cli_options.h"
#include "cli/exit_status.h"

namespace quarvel::cli {

// Lists the input and the output devices, one "  <number>: <name>" line each, then, with a
// JACK server, the client's routes (`connect`, else the physical ports) and round trips.
int RunDevices(const std::vector<platform::jack::JackRoute>& connect, std::ostream& out, std::ostream& err);

// One measurement through the engine, as the desktop program runs "MLS ONLY"; prints the
// results to `out` and every failure as one line on `err`. A device error ends the process
// with kExitMeasurementFailed from inside the engine's error report.
int RunMeasure(const MeasureOptions& options, std::ostream& out, std::ostream& err);

}  // namespace quarvel::cli
