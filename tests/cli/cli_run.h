#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quarvel::testing {

struct CliResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the built quarvel-cli with `args` in `dir` and collects its exit code and output.
CliResult RunCli(const TempDir& dir, const std::vector<std::string>& args);

}  // namespace quarvel::testing
