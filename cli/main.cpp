#include <iostream>
#include <string_view>
#include <vector>

#include "cli/command_table.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return quarvel::cli::RunCommandLine(args, std::cout, std::cerr);
}
