#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quarvel::testing {

// A text response as a plain C reader sees it: the `*` comment lines, then frequency, level
// and phase of each line. A line that is not three numbers fails the test.
struct FrdRows {
  std::vector<std::string> header;
  std::vector<double> frequency, level, phase;
};

inline FrdRows ReadFrdRows(const std::filesystem::path& path) {
  FrdRows rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("*")) {
      rows.header.push_back(line);
      continue;
    }
    char* end = nullptr;
    rows.frequency.push_back(std::strtod(line.c_str(), &end));
    rows.level.push_back(std::strtod(end, &end));
    rows.phase.push_back(std::strtod(end, &end));
    EXPECT_EQ(*end, '\0') << line;
  }
  return rows;
}

}  // namespace quarvel::testing
