#pragma once

#include <string_view>

namespace quarvel::platform {

// Help files are named as the program ships them ("QVL.HLP", "QVLE.HLP"); the viewer maps
// each name to its bundled document.
class HelpViewer {
 public:
  virtual ~HelpViewer() = default;

  virtual void ShowContents(std::string_view helpFile) = 0;
  virtual void ShowContext(std::string_view helpFile, int context) = 0;
  // The file that F1 on a highlighted menu item opens at that item's help context.
  virtual void SetContextHelpFile(std::string_view helpFile) = 0;
};

}  // namespace quarvel::platform
