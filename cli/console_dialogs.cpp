/*
 * Answers message boxes without a user: the text goes to the error stream, the button set alone
 * picks the reply, and the text is kept so that a caller can later ask whether that box appeared.
 */
#include "cli/console_dialogs.h"

#include <algorithm>

namespace quarvel::cli {

platform::MessageResult ConsoleDialogs::ShowMessage(std::string_view text, std::string_view caption,
                                                    platform::MessageIcon, platform::MessageButtons buttons) {
  shown_.emplace_back(text);
  err_ << "quarvel-cli: ";
  if (!caption.empty()) err_ << caption << ": ";
  err_ << text << '\n';
  err_.flush();
  switch (buttons) {
    case platform::MessageButtons::Ok:
      return platform::MessageResult::Ok;
    case platform::MessageButtons::OkCancel:
      return platform::MessageResult::Ok;
    case platform::MessageButtons::YesNo:
    case platform::MessageButtons::YesNoCancel:
      return platform::MessageResult::Yes;
    case platform::MessageButtons::RetryCancel:
      // Retrying a failed device call without a user would only repeat the failure.
      return platform::MessageResult::Cancel;
  }
  // Reached only for a value outside the enumerators above, which is answered as a refusal.
  return platform::MessageResult::Cancel;
}

// The whole text must match, case included; the caption is not searched.
bool ConsoleDialogs::Shown(std::string_view text) const {
  return std::find(shown_.begin(), shown_.end(), text) != shown_.end();
}

}  // namespace quarvel::cli
