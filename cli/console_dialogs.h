#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace quarvel::cli {

// Dialogs for a program without windows. Every message box is one line on `err`; a question
// is answered Yes (the command line has chosen already), a "Sound I/O Error" Cancel, which
// ends a headless measurement as failed; file, print, colour and choice dialogs are cancelled.
class ConsoleDialogs : public platform::Dialogs {
 public:
  explicit ConsoleDialogs(std::ostream& err) : err_(err) {}

  platform::MessageResult ShowMessage(std::string_view text, std::string_view caption, platform::MessageIcon icon,
                                      platform::MessageButtons buttons) override;
  std::optional<platform::FileDialogAnswer> OpenFile(const platform::FileDialogRequest&) override { return {}; }
  std::optional<platform::FileDialogAnswer> SaveFile(const platform::FileDialogRequest&) override { return {}; }
  std::optional<int> Print(int) override { return {}; }
  std::optional<common::TColor> ChooseColor(common::TColor) override { return {}; }
  std::optional<int> ChooseItem(const platform::ChoiceRequest&) override { return {}; }

  // Whether a box with exactly this text was shown.
  bool Shown(std::string_view text) const;

 private:
  std::ostream& err_;
  std::vector<std::string> shown_;
};

}  // namespace quarvel::cli
