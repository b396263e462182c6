#pragma once

#include "platform/dialogs.h"
#include "platform/help_viewer.h"
#include "platform/settings_store.h"

namespace quarvel::mainwindow {

// The stored values of "Help Language".
enum class HelpLanguage { German = 1, English = 2 };

inline constexpr char kHelpLanguageValue[] = "Help Language";

// "Deutsche Hilfe" / "English help" apart from the check mark: the value is written and the
// context help file set.
void ChooseHelpLanguage(HelpLanguage language, platform::SettingsStore& store, platform::HelpViewer& help);

// "HILFE" (German) and "HELP" (English): when `current` is the other language, asks whether
// to switch the context help to `wanted`; then opens the help file of `wanted` at its contents
// whatever the answer. Returns the context help language afterwards.
HelpLanguage OpenHelp(HelpLanguage wanted, HelpLanguage current, platform::Dialogs& dialogs,
                      platform::SettingsStore& store, platform::HelpViewer& help);

}  // namespace quarvel::mainwindow
