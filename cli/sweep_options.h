#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/sweep/sweep_signal.h"
#include "cli/measure_options.h"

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

// The sweep's own options are taken here; the rig's and the devices' go to measure's parser.
// Options of the MLS measurement alone are refused by name.
// BadArgument for the first argument that cannot be taken.
SweepOptions ParseSweep(std::span<const std::string_view> args);

// The options' part of the help.
std::string SweepHelp();

}  // namespace quarvel::cli
