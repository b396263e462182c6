#pragma once

#include <functional>
#include <string>

#include "common/message.h"

namespace quarvel::common {

// A condition the program cannot go on from: shown in a box with one OK button, then the
// process ends with exit code 0.
struct FatalMessage {
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::Error;
};

// Shows the message and terminates. Returns only when the installed handler's terminate
// returns (a test recorder); the caller must then leave without doing its work.
void ReportFatal(const FatalMessage& message);

// Installs the handler that ReportFatal calls, returning the previous one. The default
// writes the message to standard error and exits with code 0.
using FatalHandler = std::function<void(const FatalMessage&)>;
FatalHandler InstallFatalHandler(FatalHandler handler);

}  // namespace quarvel::common
