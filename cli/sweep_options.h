#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/sweep/sweep_signal.h"
#include "cli/cli_options.h"

namespace quarvel::cli {

// What `quarvel-cli sweep` was asked to do; every value checked but the sweep itself, which
// PlanSweep refuses or accepts.
struct SweepOptions {
  analysis::sweep::SweepRequest request;
  int averages = 1;
  bool atc = false;
  std::vector<double> nonlinear;
  std::optional<std::filesystem::path> wavFloat;
  std::optional<std::filesystem::path> qtf;
  std::optional<std::filesystem::path> distortion;
  MeasureOptions measure;  // the rig and the devices, as `measure` parses them
};

struct ParsedSweep {
  std::optional<SweepOptions> options;
  std::string error;  // one line naming the option and what it takes
};

// The sweep's own options are taken here; the rig's and the devices' go to measure's parser.
// Options of the MLS measurement alone are refused by name.
ParsedSweep ParseSweep(std::span<const std::string_view> args);

std::string SweepUsage();

}  // namespace quarvel::cli
