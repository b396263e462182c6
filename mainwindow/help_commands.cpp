/*
 * Switches the context help between its German and English file and keeps the choice in the
 * settings as 1 or 2. A request for the other language passes through a question first, and only a
 * Yes reaches ChooseHelpLanguage; the caller must keep the returned language for the next request.
 */
#include "mainwindow/help_commands.h"

namespace quarvel::mainwindow {

void ChooseHelpLanguage(HelpLanguage language, platform::SettingsStore& store, platform::HelpViewer& help) {
  if (language == HelpLanguage::German) {
    store.WriteInteger(kHelpLanguageValue, 1);
    help.SetContextHelpFile("Qvl.hlp");
  } else {
    help.SetContextHelpFile("Qvle.hlp");
    store.WriteInteger(kHelpLanguageValue, 2);
  }
}

HelpLanguage OpenHelp(HelpLanguage wanted, HelpLanguage current, platform::Dialogs& dialogs,
                      platform::SettingsStore& store, platform::HelpViewer& help) {
  const bool german = wanted == HelpLanguage::German;
  if (current != wanted) {
    const auto answer = german ? dialogs.ShowMessage("Deutsche Kontexthilfe wählen?", "Brenvos QVL Hilfesystem",
                                                     platform::MessageIcon::Question, platform::MessageButtons::YesNo)
                               : dialogs.ShowMessage("Select english context help?", "Brenvos QVL Helpsystem",
                                                     platform::MessageIcon::Question, platform::MessageButtons::YesNo);
    if (answer == platform::MessageResult::Yes) {
      // After a No, `current` stays as it was, so the next request asks again: wanted English with
      // current German returns German, although QVLE.HLP still opens.
      ChooseHelpLanguage(wanted, store, help);
      current = wanted;
    }
  }
  help.ShowContents(german ? "QVL.HLP" : "QVLE.HLP");
  return current;
}

}  // namespace quarvel::mainwindow
