/*
 * Installs a message handler bound to the two fakes, and puts the earlier one back before they are
 * destroyed.
 */
#include "tests/support/fatal_capture.h"

#include "platform/fatal_handler.h"

namespace quarvel::testing {

FatalCapture::FatalCapture() : previous_(common::InstallMessageHandler(platform::MakeMessageHandler(dialogs, app))) {}

FatalCapture::~FatalCapture() { common::InstallMessageHandler(std::move(previous_)); }

}  // namespace quarvel::testing
