/*
 * Runs OpenHelp through a table of wanted language, current language and answer, and checks
 * everything it leaves behind: the returned language, the message shown, the stored setting, the
 * context-help file and the contents file opened. The dialogs, the store and the viewer are
 * recording fakes created anew for each case, so nothing carries over from one row to the next.
 */
#include "mainwindow/help_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/memory_settings_store.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/support/fake_dialogs.h"

namespace quarvel::mainwindow {
namespace {

using platform::MessageResult;

// "HILFE" and "HELP" in every state of the language pair, with each answer to the question.
TEST(HelpCommandsTest, TheQuestionItsAnswerAndTheFileOpened) {
  struct HelpCase {
    const char* name;
    HelpLanguage wanted;
    HelpLanguage current;
    std::optional<MessageResult> answer;  // empty: no question is asked
    const char* text;
    const char* caption;
    HelpLanguage after;
    std::optional<int> stored;  // "Help Language" written, if any
    const char* contextFile;    // set by the switch, if any
    const char* opened;
  };
  // In the first row German is wanted while English is current: Yes returns German, stores 1,
  // switches the context file to Qvl.hlp and opens QVL.HLP. With No, in the second row, English
  // stays and nothing is stored, yet QVL.HLP is still opened, because the answer decides only
  // about the context help.
  const HelpCase cases[] = {
      {"HILFE, English checked, Yes", HelpLanguage::German, HelpLanguage::English, MessageResult::Yes,
       "Deutsche Kontexthilfe wählen?", "Brenvos QVL Hilfesystem", HelpLanguage::German, 1, "Qvl.hlp", "QVL.HLP"},
      {"HILFE, English checked, No", HelpLanguage::German, HelpLanguage::English, MessageResult::No,
       "Deutsche Kontexthilfe wählen?", "Brenvos QVL Hilfesystem", HelpLanguage::English, std::nullopt, "",
       "QVL.HLP"},
      {"HILFE, German checked", HelpLanguage::German, HelpLanguage::German, std::nullopt, "", "",
       HelpLanguage::German, std::nullopt, "", "QVL.HLP"},
      {"HELP, German checked, Yes", HelpLanguage::English, HelpLanguage::German, MessageResult::Yes,
       "Select english context help?", "Brenvos QVL Helpsystem", HelpLanguage::English, 2, "Qvle.hlp", "QVLE.HLP"},
      {"HELP, German checked, No", HelpLanguage::English, HelpLanguage::German, MessageResult::No,
       "Select english context help?", "Brenvos QVL Helpsystem", HelpLanguage::German, std::nullopt, "",
       "QVLE.HLP"},
      {"HELP, English checked", HelpLanguage::English, HelpLanguage::English, std::nullopt, "", "",
       HelpLanguage::English, std::nullopt, "", "QVLE.HLP"},
  };
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeDialogs dialogs;
    // The answer is queued before the call, as OpenHelp asks its question while it runs.
    if (c.answer) dialogs.messageAnswers = {*c.answer};
    platform::MemorySettingsStore store;
    testing::RecordingHelpViewer help;

    EXPECT_EQ(OpenHelp(c.wanted, c.current, dialogs, store, help), c.after);

    if (c.answer) {
      // ASSERT rather than EXPECT, since the next lines index the first message.
      ASSERT_EQ(dialogs.shownMessages.size(), 1u);
      EXPECT_EQ(dialogs.shownMessages[0].text, c.text);
      EXPECT_EQ(dialogs.shownMessages[0].caption, c.caption);
      EXPECT_EQ(dialogs.shownMessages[0].icon, platform::MessageIcon::Question);
      EXPECT_EQ(dialogs.shownMessages[0].buttons, platform::MessageButtons::YesNo);
    } else {
      EXPECT_TRUE(dialogs.shownMessages.empty());
    }
    // Both sides are optionals, so a row without a stored value demands that the entry is absent,
    // not that it is zero.
    EXPECT_EQ(store.ReadInteger("Help Language"), c.stored);
    // The size check catches a write under any other key.
    EXPECT_EQ(store.size(), c.stored ? 1u : 0u);
    EXPECT_EQ(help.contextHelpFile, c.contextFile);
    EXPECT_EQ(help.contents, std::vector<std::string>{c.opened});
    EXPECT_TRUE(help.contexts.empty());
  }
}

}  // namespace
}  // namespace quarvel::mainwindow
