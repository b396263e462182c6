/*
 * Feeds filter strings, in which labels and patterns alternate between '|' signs, to three
 * functions: one builds Qt name filters, one limits a 1-based filter index and one finds a
 * filter's extension. The cases sit in tables or plain calls, and SCOPED_TRACE adds the table
 * row's input to a failure.
 */
#include "platform/qt/file_filter.h"

#include <gtest/gtest.h>

namespace quarvel::platform::qt {
namespace {

// Patterns already in a label are replaced, not repeated, and *.* becomes *. A label with no
// pattern is dropped, while an empty label keeps its pattern.
TEST(FileFilter, PlatformFiltersBecomeQtNameFilters) {
  const struct {
    const char* filter;
    QStringList expected;
  } cases[] = {
      {"Time files|*.QTF", {"Time files (*.QTF)"}},
      {"Time file (*.qtf)|*.qtf|All files (*.*)|*.*", {"Time file (*.qtf)", "All files (*)"}},
      {"Responses|*.QFR;*.SMR|Wave|*.wav", {"Responses (*.QFR *.SMR)", "Wave (*.wav)"}},
      {"Responses (*.QFR;*.SMR)|*.QFR;*.SMR", {"Responses (*.QFR *.SMR)"}},
      {"Calibration|*.CAL|dangling", {"Calibration (*.CAL)"}},
      {"", {}},
      {"|*.CSM", {"(*.CSM)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(ToQtNameFilters(c.filter), c.expected);
  }
}

// Index 4 of 3 goes to 1, not to the nearest filter; an empty list also gives 1.
TEST(FileFilter, IndexOutsideTheListChoosesTheFirst) {
  EXPECT_EQ(ClampFilterIndex(2, 3), 2);
  EXPECT_EQ(ClampFilterIndex(3, 3), 3);
  EXPECT_EQ(ClampFilterIndex(4, 3), 1);
  EXPECT_EQ(ClampFilterIndex(0, 3), 1);
  EXPECT_EQ(ClampFilterIndex(-1, 3), 1);
  EXPECT_EQ(ClampFilterIndex(1, 0), 1);
}

// Here an index outside the list gives an empty extension, with no fallback to the first filter.
TEST(FileFilter, AFilterNamesAnExtensionOnlyWhenItsFirstPatternIsOne) {
  const struct {
    const char* filter;
    int index;
    const char* extension;
  } cases[] = {
      {"QVL Time File|*.QTF|WAV File (Export to smaart)|*.WAV", 1, "QTF"},
      {"QVL Time File|*.QTF|WAV File (Export to smaart)|*.WAV", 2, "WAV"},
      {"QVL Time File|*.QTF|WAV File (Export to smaart)|*.WAV", 3, ""},
      {"QVL Time File|*.QTF", 0, ""},
      {"Responses|*.QFR;*.SMR", 1, "QFR"},
      {"All files|*.*", 1, ""},
      {"All files|*", 1, ""},
      {"Some|*.Q?R", 1, ""},
      {"Named|data.bin", 1, ""},
      {"Dangling", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " " + std::to_string(c.index));
    EXPECT_EQ(FilterExtension(c.filter, c.index), QString::fromLatin1(c.extension));
  }
}

}  // namespace
}  // namespace quarvel::platform::qt
