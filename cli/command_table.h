#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace quarvel::cli {

// One command of quarvel-cli; a new command is one more row of Commands().
struct CommandRow {
  std::string_view name = {};
  std::string (*usage)() = nullptr;    // the synopsis after "quarvel-cli "
  std::string_view summary = {};       // what it does, lines split by '\n'
  std::string (*options)() = nullptr;  // the help of its options
  // Takes the arguments after the name and returns an exit status of exit_status.h; every
  // failure is one line on `err`, a BadArgument thrown is written so with its status.
  int (*run)(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) = nullptr;
};

std::span<const CommandRow> Commands();

// A command's help: its synopsis, summary and options, then the exit statuses.
std::string CommandHelp(const CommandRow& command);
// Every command's help in one text.
std::string OverallHelp();

// The whole command line after the program's name: a command, "help [COMMAND]", "--help" or
// "--version". Returns the exit status.
int RunCommandLine(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace quarvel::cli
