/*
 * Each call first records its arguments, then takes the oldest answer from the script for its
 * kind, or a fallback once that script is empty. Open and save requests are recorded apart but
 * draw on one shared queue of file answers, so a test must script those in the order the dialogs
 * will come up.
 */
#include "tests/support/fake_dialogs.h"

namespace quarvel::testing {
namespace {

template <typename T>
T TakeOr(std::deque<T>& script, T fallback) {
  if (script.empty()) return fallback;
  // Moved out first, because pop_front destroys the element that front() refers to.
  T answer = std::move(script.front());
  script.pop_front();
  return answer;
}

platform::MessageResult FirstButton(platform::MessageButtons buttons) {
  using platform::MessageButtons;
  using platform::MessageResult;
  switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageResult::Yes;
    case MessageButtons::RetryCancel: return MessageResult::Retry;
    case MessageButtons::Ok:
    // Both begin with OK, so they share the return after the switch.
    case MessageButtons::OkCancel: break;
  }
  return MessageResult::Ok;
}

}  // namespace

platform::MessageResult FakeDialogs::ShowMessage(std::string_view text, std::string_view caption,
                                                 platform::MessageIcon icon,
                                                 platform::MessageButtons buttons) {
  // The views are copied into strings, since the record outlives the caller's text.
  shownMessages.push_back({std::string(text), std::string(caption), icon, buttons});
  return TakeOr(messageAnswers, FirstButton(buttons));
}

std::optional<platform::FileDialogAnswer> FakeDialogs::OpenFile(const platform::FileDialogRequest& request) {
  openRequests.push_back(request);
  // T is spelled out because std::nullopt alone would deduce a different type from the queue's. A
  // scripted nullopt also cancels, but uses up an entry.
  return TakeOr<std::optional<platform::FileDialogAnswer>>(fileAnswers, std::nullopt);
}

std::optional<platform::FileDialogAnswer> FakeDialogs::SaveFile(const platform::FileDialogRequest& request) {
  saveRequests.push_back(request);
  return TakeOr<std::optional<platform::FileDialogAnswer>>(fileAnswers, std::nullopt);
}

std::optional<int> FakeDialogs::Print(int copies) {
  printRequests.push_back(copies);
  return TakeOr<std::optional<int>>(printAnswers, std::nullopt);
}

std::optional<common::TColor> FakeDialogs::ChooseColor(common::TColor initial) {
  colorRequests.push_back(initial);
  return TakeOr<std::optional<common::TColor>>(colorAnswers, std::nullopt);
}

std::optional<int> FakeDialogs::ChooseItem(const platform::ChoiceRequest& request) {
  choiceRequests.push_back(request);
  // A scripted nullopt is returned as it is; only an empty script yields the initial item.
  return TakeOr<std::optional<int>>(choiceAnswers, request.initial);
}

}  // namespace quarvel::testing
