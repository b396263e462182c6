#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace quarvel::cli {

// `quarvel-cli response FILE --frd OUT [options]`: the frequency window's curve of a time
// file (or WAV) as a text response, computed as the window computes what it draws. Returns an
// exit status of exit_status.h; failures go to `err` as one line.
int RunResponse(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// The options' part of the help.
std::string ResponseHelp();

}  // namespace quarvel::cli
