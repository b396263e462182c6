/*
 * Sends fatal errors and notices to one replaceable handler, which prints to standard error by
 * default.
 */
#include "common/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace quarvel::common {
namespace {

void PrintToStandardError(const BoxMessage& message, Severity severity) {
  std::fprintf(stderr, "%s%s%s\n", message.caption.c_str(), message.caption.empty() ? "" : ": ",
               message.text.c_str());
  // Only a fatal message ends the process; a notice returns to its caller.
  if (severity == Severity::Fatal) std::exit(0);
}

// The handler is created on first use, so reporting works even during static initialization.
MessageHandler& CurrentHandler() {
  static MessageHandler handler = PrintToStandardError;
  return handler;
}

}  // namespace

void ReportFatal(const BoxMessage& message) { CurrentHandler()(message, Severity::Fatal); }

void ReportNotice(const BoxMessage& message) { CurrentHandler()(message, Severity::Notice); }

MessageHandler InstallMessageHandler(MessageHandler handler) {
  // An empty handler restores the default.
  return std::exchange(CurrentHandler(), handler ? std::move(handler) : MessageHandler(PrintToStandardError));
}

}  // namespace quarvel::common
