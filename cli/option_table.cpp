/*
 * Matches a command's arguments against the registered entries and lays out the help for the same
 * rows. Parse walks the arguments once and hands each value to its entry, which writes straight
 * into the caller's options; a BadArgument thrown midway therefore leaves the earlier values
 * stored. Those options and the file path are held by reference or pointer and must outlive the
 * call to Parse.
 */
#include "cli/option_table.h"

#include <algorithm>
#include <optional>
#include <set>

namespace quarvel::cli {

namespace {

constexpr std::size_t kHelpColumn = 30;  // the help starts at column 31
constexpr std::size_t kLineWidth = 100;

}  // namespace

// Replaces the names of an earlier call instead of adding to them. The names are views, so their
// characters must outlive the parser; the reason is copied.
OptionParser& OptionParser::Refuse(std::vector<std::string_view> names, std::string_view why) {
  refused_ = std::move(names);
  refusedWhy_ = why;
  return *this;
}

OptionParser& OptionParser::File(std::filesystem::path& file, std::string_view missing) {
  file_ = &file;
  missingFile_ = missing;
  return *this;
}

void OptionParser::Parse(std::span<const std::string_view> args) const {
  const std::string see = "; see quarvel-cli " + command_ + " --help";
  std::set<std::string_view> given;
  bool haveFile = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> value;
    // Only arguments starting with "--" are split, and at the first '=': "--connect=out=a:b" keeps
    // "out=a:b" as its value, and a file called "a=b.wav" stays whole.
    if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (std::find(refused_.begin(), refused_.end(), name) != refused_.end()) {
      throw BadArgument{std::string(name) + " " + refusedWhy_};
    }
    const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
    if (entry == entries_.end()) {
      const bool option = name.starts_with("-");
      if (!option && file_ != nullptr && !haveFile) {
        *file_ = std::filesystem::path(std::string(name));
        haveFile = true;
        continue;
      }
      if (!option && file_ != nullptr) throw BadArgument{"unknown argument \"" + std::string(name) + "\" for " + command_ + see};
      if (entries_.size() == 1) throw BadArgument{command_ + " takes no options but " + std::string(entries_[0].name) + see};
      throw BadArgument{"unknown option \"" + std::string(name) + "\" for " + command_ + see};
    }
    if (!entry->takesValue && value) throw BadArgument{std::string(name) + " takes no value"};
    if (entry->takesValue && !value) {
      if (i + 1 == args.size()) throw BadArgument{std::string(name) + " needs a value"};
      // The next argument is taken whatever it looks like, which is what lets "--level -6" work.
      value = args[++i];
    }
    // Tested before apply, so a repeated option is refused without overwriting the first value.
    if (!given.insert(entry->name).second && !entry->repeatable) {
      throw BadArgument{std::string(name) + " is given twice"};
    }
    entry->apply(value.value_or(std::string_view()));
  }
  if (file_ != nullptr && !haveFile) throw BadArgument{missingFile_};
}

std::string OptionHelpLines(std::string_view name, std::string_view value, std::string_view shown,
                            std::string_view help, std::string_view heading) {
  std::string text;
  if (!heading.empty()) text += std::string(heading) + "\n";
  if (help.empty()) return text;
  std::string left = "  ";
  left += shown.empty() ? std::string(name) + (value.empty() ? "" : " " + std::string(value)) : std::string(shown);
  // A left column too wide for its place keeps a clear gap before the help, or, when the
  // line would grow too long, has the help start under the others' on the next line.
  if (left.size() >= kHelpColumn) {
    // "  --model room|wire|gain-delay|fir" is 34 wide; with the gap of 3 and 24 characters of help
    // it makes 61, so the help stays on that line.
    const bool fits = left.size() + 3 + help.substr(0, help.find('\n')).size() <= kLineWidth;
    left += fits ? std::string(3, ' ') : "\n" + std::string(kHelpColumn, ' ');
  }
  return text + HangingLines(left, kHelpColumn, help);
}

std::string HangingLines(std::string_view head, std::size_t column, std::string_view text) {
  std::string lines(head);
  if (lines.size() < column) lines += std::string(column - lines.size(), ' ');
  while (true) {
    const auto end = text.find('\n');
    lines += std::string(text.substr(0, end)) + "\n";
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
    lines += std::string(column, ' ');
  }
}

}  // namespace quarvel::cli
