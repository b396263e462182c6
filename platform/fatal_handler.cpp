#include "platform/fatal_handler.h"

namespace quarvel::platform {

common::FatalHandler MakeFatalHandler(Dialogs& dialogs, Application& app) {
  return [&dialogs, &app](const common::FatalMessage& message) {
    dialogs.ShowMessage(message.text, message.caption, message.icon, MessageButtons::Ok);
    app.Terminate();
  };
}

}  // namespace quarvel::platform
