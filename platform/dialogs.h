#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/color.h"
#include "common/message.h"

namespace quarvel::platform {

using common::MessageButtons;
using common::MessageIcon;
using common::MessageResult;

struct FileDialogRequest {
  std::string title;
  std::string filter;          // "description|pattern|description|pattern…"
  int filterIndex = 1;         // 1-based, as the platform counts
  std::string defaultExtension;  // without the dot
  std::string fileName;        // proposed name, may be empty
  bool overwritePrompt = false;
  bool pathMustExist = false;
  bool fileMustExist = false;
};

struct FileDialogAnswer {
  std::string fileName;  // full path
  int filterIndex = 1;   // the filter the user chose
};

// One of a few named items, as a list to pick from.
struct ChoiceRequest {
  std::string title;
  std::string prompt;
  std::vector<std::string> items;
  int initial = 0;  // 0-based, the item chosen when the dialog opens
};

// Modal dialogs, owned by the window that has the focus. While one is open the event loop
// keeps running.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // An empty caption shows the platform's default title.
  virtual MessageResult ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                                    MessageButtons buttons) = 0;
  // Empty when the user cancels.
  virtual std::optional<FileDialogAnswer> OpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<FileDialogAnswer> SaveFile(const FileDialogRequest& request) = 0;
  // The number of copies, or empty when the user cancels.
  virtual std::optional<int> Print(int copies) = 0;
  virtual std::optional<common::TColor> ChooseColor(common::TColor initial) = 0;
  // The 0-based index of the item chosen, or empty when the user cancels.
  virtual std::optional<int> ChooseItem(const ChoiceRequest& request) = 0;
};

}  // namespace quarvel::platform
