#include "tests/support/fatal_capture.h"

#include "platform/fatal_handler.h"

namespace quarvel::testing {

FatalCapture::FatalCapture() : previous_(common::InstallFatalHandler(platform::MakeFatalHandler(dialogs, app))) {}

FatalCapture::~FatalCapture() { common::InstallFatalHandler(std::move(previous_)); }

}  // namespace quarvel::testing
