#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarvel::files {

// The lines of a text file, as every reader of a text format takes them: an optional UTF-8
// byte-order mark at the start is skipped, and a line ends with LF, CRLF or a lone CR. The
// text must outlive the reader and the lines it gives.
class TextLines {
 public:
  explicit TextLines(std::string_view text);

  // The next line, without its end; false after the last. A text ending with a line end has
  // no empty line after it.
  bool Next(std::string_view& line);
  // The number of the line Next gave last, counted from 1.
  std::size_t LineNumber() const { return lineNumber_; }

 private:
  std::string_view rest_;
  std::size_t lineNumber_ = 0;
};

// `text` fit for a message or a one-line header: every control character, and every byte that
// is not part of a UTF-8 character, is shown as '?'.
std::string PrintableText(std::string_view text);

// A short quoted excerpt of `text` for a message: PrintableText of its first `longest`
// characters (never half a character), with "..." inside the quotes when it was cut.
std::string Excerpt(std::string_view text, std::size_t longest = 40);

}  // namespace quarvel::files
