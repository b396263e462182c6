#pragma once

#include <functional>
#include <string>

#include "common/message.h"

namespace quarvel::common {

// A message box raised by code that knows nothing of windows (dsp, chart): one OK button.
struct BoxMessage {
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::Error;
};

enum class Severity { Notice, Fatal };

// A condition the program cannot go on from: the box, then the process ends with exit
// code 0. Returns only when the installed handler's terminate returns (a test recorder);
// the caller must then leave without doing its work.
void ReportFatal(const BoxMessage& message);

// A box the user acknowledges; the program goes on.
void ReportNotice(const BoxMessage& message);

// Installs the handler behind both reports, returning the previous one. The default
// writes the message to standard error and, for a fatal one, exits with code 0.
using MessageHandler = std::function<void(const BoxMessage&, Severity)>;
MessageHandler InstallMessageHandler(MessageHandler handler);

}  // namespace quarvel::common
