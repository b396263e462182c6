#pragma once

#include "common/fatal.h"
#include "platform/application.h"
#include "platform/dialogs.h"

namespace quarvel::platform {

// Shows the boxes of common::ReportNotice and ReportFatal through `dialogs`; after a fatal
// one it calls `app.Terminate()`. Both must outlive the handler.
common::MessageHandler MakeMessageHandler(Dialogs& dialogs, Application& app);

}  // namespace quarvel::platform
