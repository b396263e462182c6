#include "files/text_lines.h"

namespace quarvel::files {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The length of the UTF-8 character at the start of `text`, or 0 when it is no character
// (a stray continuation byte, a cut sequence, an overlong or out-of-range form).
std::size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;  // the allowed range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Appends up to `longest` characters of `text` as PrintableText does; returns the bytes used.
std::size_t AppendPrintable(std::string& out, std::string_view text, std::size_t longest) {
  std::size_t used = 0;
  for (std::size_t characters = 0; used < text.size() && characters < longest; ++characters) {
    const std::size_t length = CharacterLength(text.substr(used));
    if (length == 0 || (length == 1 && IsControl(static_cast<unsigned char>(text[used])))) {
      out += '?';
      ++used;
    } else {
      out.append(text.substr(used, length));
      used += length;
    }
  }
  return used;
}

}  // namespace

TextLines::TextLines(std::string_view text) : rest_(text) {
  if (rest_.starts_with(kByteOrderMark)) rest_.remove_prefix(kByteOrderMark.size());
}

bool TextLines::Next(std::string_view& line) {
  if (rest_.empty()) return false;
  ++lineNumber_;
  const std::size_t end = rest_.find_first_of("\r\n");
  line = rest_.substr(0, end);
  if (end == std::string_view::npos) {
    rest_ = {};
  } else {
    const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
    rest_.remove_prefix(end + (crlf ? 2 : 1));
  }
  return true;
}

std::string PrintableText(std::string_view text) {
  std::string out;
  AppendPrintable(out, text, text.size());
  return out;
}

std::string Excerpt(std::string_view text, std::size_t longest) {
  std::string out = "\"";
  const std::size_t used = AppendPrintable(out, text, longest);
  return out + (used < text.size() ? "...\"" : "\"");
}

}  // namespace quarvel::files
