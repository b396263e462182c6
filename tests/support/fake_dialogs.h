#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace quarvel::testing {

// Dialogs that answer from a script and record what was shown. A message box with no
// scripted answer left answers with its first button (OK, Yes or Retry), a choice with its
// initial item; a file, print or colour dialog with none left is cancelled.
class FakeDialogs : public platform::Dialogs {
 public:
  struct ShownMessage {
    std::string text;
    std::string caption;
    platform::MessageIcon icon;
    platform::MessageButtons buttons;
  };

  platform::MessageResult ShowMessage(std::string_view text, std::string_view caption,
                                      platform::MessageIcon icon, platform::MessageButtons buttons) override;
  std::optional<platform::FileDialogAnswer> OpenFile(const platform::FileDialogRequest& request) override;
  std::optional<platform::FileDialogAnswer> SaveFile(const platform::FileDialogRequest& request) override;
  std::optional<int> Print(int copies) override;
  std::optional<common::TColor> ChooseColor(common::TColor initial) override;
  std::optional<int> ChooseItem(const platform::ChoiceRequest& request) override;

  std::deque<platform::MessageResult> messageAnswers;
  std::deque<std::optional<platform::FileDialogAnswer>> fileAnswers;
  std::deque<std::optional<int>> printAnswers;
  std::deque<std::optional<common::TColor>> colorAnswers;
  std::deque<std::optional<int>> choiceAnswers;

  std::vector<ShownMessage> shownMessages;
  std::vector<platform::FileDialogRequest> openRequests;
  std::vector<platform::FileDialogRequest> saveRequests;
  std::vector<int> printRequests;
  std::vector<common::TColor> colorRequests;
  std::vector<platform::ChoiceRequest> choiceRequests;
};

}  // namespace quarvel::testing
