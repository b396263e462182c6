#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exit_status.h"

namespace quarvel::cli {

// A command line that cannot be taken: the text says why, in one line.
struct BadArgument {
  std::string text;
  int exitStatus = kExitBadArguments;  // kExitInputRefused when a file the option names is refused
};

// One option of a command: its name, the value it takes, its help and its parser, which
// throws BadArgument naming the value when it is bad.
template <typename Options>
struct OptionRow {
  std::string_view name = {};   // "--order"
  std::string_view value = {};  // as the help names it, "N"; empty for a switch
  // The help's right column, lines split by '\n'; empty for an option that the row before
  // describes with it.
  std::string_view help = {};
  void (*parse)(Options&, std::string_view value) = nullptr;  // none: a row of the help alone
  bool repeatable = false;  // may be given again: each value is parsed in turn, a list adds it
  std::string_view shown = {};    // the help's left column when not "NAME VALUE"
  std::string_view heading = {};  // a line of the help before this row
};

// Takes a command's arguments against its rows, in their order. Options take their value as
// the next argument or after '='; each is given at most once unless its row says it repeats.
class OptionParser {
 public:
  explicit OptionParser(std::string_view command) : command_(command) {}

  // A name of rows added earlier wins.
  template <typename Options, std::size_t Extent>
  OptionParser& Add(std::span<const OptionRow<Options>, Extent> rows, Options& options) {
    for (const OptionRow<Options>& row : rows) {
      if (row.parse == nullptr) continue;
      entries_.push_back({row.name, !row.value.empty(), row.repeatable,
                          [parse = row.parse, &options](std::string_view value) { parse(options, value); }});
    }
    return *this;
  }
  // Options of another command, refused by name: "NAME `why`".
  OptionParser& Refuse(std::vector<std::string_view> names, std::string_view why);
  // The one argument that is no option: the file the command reads; `missing` when none.
  OptionParser& File(std::filesystem::path& file, std::string_view missing);

  // Throws BadArgument for the first argument that cannot be taken; an unknown option points
  // to the command's help, and a command of one option says it takes no other.
  void Parse(std::span<const std::string_view> args) const;

 private:
  struct Entry {
    std::string_view name;
    bool takesValue = false;
    bool repeatable = false;
    std::function<void(std::string_view)> apply;
  };

  std::string command_;
  std::vector<Entry> entries_;
  std::vector<std::string_view> refused_;
  std::string refusedWhy_;
  std::filesystem::path* file_ = nullptr;
  std::string missingFile_;
};

// The rows as help lines: two spaces, the left column, the help from column 31.
template <typename Options, std::size_t Extent>
std::string OptionsHelp(std::span<const OptionRow<Options>, Extent> rows);

// `head` padded to `column`, then `text`'s lines ('\n'-split), the later ones indented to
// `column` too.
std::string HangingLines(std::string_view head, std::size_t column, std::string_view text);

// One row's lines; what OptionsHelp is made of.
std::string OptionHelpLines(std::string_view name, std::string_view value, std::string_view shown,
                            std::string_view help, std::string_view heading);

template <typename Options, std::size_t Extent>
std::string OptionsHelp(std::span<const OptionRow<Options>, Extent> rows) {
  std::string text;
  for (const OptionRow<Options>& row : rows) text += OptionHelpLines(row.name, row.value, row.shown, row.help, row.heading);
  return text;
}

}  // namespace quarvel::cli
