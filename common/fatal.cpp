#include "common/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace quarvel::common {
namespace {

void PrintAndExit(const FatalMessage& message) {
  std::fprintf(stderr, "%s%s%s\n", message.caption.c_str(), message.caption.empty() ? "" : ": ",
               message.text.c_str());
  std::exit(0);
}

FatalHandler& CurrentHandler() {
  static FatalHandler handler = PrintAndExit;
  return handler;
}

}  // namespace

void ReportFatal(const FatalMessage& message) { CurrentHandler()(message); }

FatalHandler InstallFatalHandler(FatalHandler handler) {
  return std::exchange(CurrentHandler(), handler ? std::move(handler) : FatalHandler(PrintAndExit));
}

}  // namespace quarvel::common
