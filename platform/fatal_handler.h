#pragma once

#include "common/fatal.h"
#include "platform/application.h"
#include "platform/dialogs.h"

namespace quarvel::platform {

// The fatal path of the program: the box through `dialogs`, then `app.Terminate()`.
// Both must outlive the handler.
common::FatalHandler MakeFatalHandler(Dialogs& dialogs, Application& app);

}  // namespace quarvel::platform
