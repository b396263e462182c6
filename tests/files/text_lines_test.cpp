/*
 * Checks the splitting of text into lines and the making of quotable excerpts from it. A helper
 * drains the line reader into a list, which is compared with the expected lines; excerpts are
 * compared with the exact quoted result.
 */
#include "files/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarvel::testing {
namespace {

using files::Excerpt;
using files::PrintableText;
using files::TextLines;

std::vector<std::string> Lines(std::string_view text) {
  TextLines lines(text);
  std::vector<std::string> read;
  std::string_view line;
  while (lines.Next(line)) {
    // Copies the view into a string of its own, because the next call to Next() overwrites it.
    read.emplace_back(line);
    // Numbers start at 1 and advance with blank lines too, so after each read the number equals
    // the count so far.
    EXPECT_EQ(lines.LineNumber(), read.size());
  }
  return read;
}

TEST(TextLines, EveryLineEndAndTheByteOrderMark) {
  using L = std::vector<std::string>;
  // CRLF counts as one line end, but in "a\r\r\nb" the first CR ends "a" and the CRLF then ends an
  // empty line.
  const struct {
    const char* what;
    std::string text;
    L lines;
  } cases[] = {
      {"LF", "a\nb\n", L{"a", "b"}},
      {"CRLF", "a\r\nb\r\n", L{"a", "b"}},
      {"CR alone", "a\rb\r", L{"a", "b"}},
      {"no final line end", "a\nb", L{"a", "b"}},
      {"blank lines of each kind", "a\n\r\n\rb", L{"a", "", "", "b"}},
      {"CR before CRLF", "a\r\r\nb", L{"a", "", "b"}},
      {"byte-order mark", "\xEF\xBB\xBF" "a\r\nb", L{"a", "b"}},
      {"a mark later is text", "a\n\xEF\xBB\xBF" "b", L{"a", "\xEF\xBB\xBF" "b"}},
      {"only a mark", "\xEF\xBB\xBF", L{}},
      {"empty", "", L{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Lines(c.text), c.lines);
  }
}

TEST(TextLines, ExcerptsArePrintableShortAndWholeCharacters) {
  const struct {
    const char* what;
    std::string text;
    // Counted in characters, not bytes: three two-byte letters with a limit of 2 keep four bytes,
    // then the dots.
    std::size_t longest;
    std::string excerpt;
  } cases[] = {
      {"short text whole", "abc", 40, "\"abc\""},
      {"cut after the longest", "abcdef", 3, "\"abc...\""},
      {"control bytes", "a\x1b[0m\x07\tb\x7f", 40, "\"a?[0m??b?\""},
      {"UTF-8 counted by character", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\"\xC3\xA9\xC3\xA9...\""},
      {"a cut character", "a\xC3", 40, "\"a?\""},
      {"stray continuation and bad lead bytes", "\x80x\xFFy\xC0\xAF", 40, "\"?x?y??\""},
      {"surrogate and four-byte forms", "\xED\xA0\x80\xF0\x9F\x8E\xB5", 40, "\"???\xF0\x9F\x8E\xB5\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Invalid UTF-8 becomes one question mark per byte, so a three-byte surrogate gives three.
    EXPECT_EQ(Excerpt(c.text, c.longest), c.excerpt);
  }
  // PrintableText replaces like Excerpt but neither shortens nor quotes.
  EXPECT_EQ(PrintableText(std::string(100, 'x') + "\n"), std::string(100, 'x') + "?");
}

}  // namespace
}  // namespace quarvel::testing
