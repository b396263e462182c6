#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/help_viewer.h"

namespace quarvel::testing {

// A help viewer that only records what it was asked to open.
class RecordingHelpViewer : public platform::HelpViewer {
 public:
  void ShowContents(std::string_view helpFile) override { contents.emplace_back(helpFile); }
  void ShowContext(std::string_view helpFile, int context) override { contexts.emplace_back(helpFile, context); }
  void SetContextHelpFile(std::string_view helpFile) override { contextHelpFile = helpFile; }

  std::vector<std::string> contents;
  std::vector<std::pair<std::string, int>> contexts;
  std::string contextHelpFile;
};

}  // namespace quarvel::testing
