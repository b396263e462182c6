/*
 * Runs the command-line program through the shell inside a test's temporary folder, with both
 * output streams redirected to files there and read back once it has ended.
 */
#include "tests/cli/cli_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace quarvel::testing {

namespace {

std::string Quoted(const std::string& s) {
  std::string q = "'";
  // A single quote cannot be escaped within single quotes, so it closes the string, adds an
  // escaped quote and reopens it: a'b becomes 'a'\''b'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

CliResult RunCli(const TempDir& dir, const std::vector<std::string>& args) {
  std::string command = "cd " + Quoted(dir.path().string()) + " && " + Quoted(QUARVEL_CLI_PATH);
  for (const auto& a : args) command += " " + Quoted(a);
  command += " >cli.out 2>cli.err";
  const int status = std::system(command.c_str());
  CliResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = Slurp(dir / "cli.out");
  result.err = Slurp(dir / "cli.err");
  return result;
}

}  // namespace quarvel::testing
