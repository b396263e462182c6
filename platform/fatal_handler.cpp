/*
 * Connects reported messages to the user: a modal OK box comes first, and termination after a
 * fatal message follows its dismissal.
 */
#include "platform/fatal_handler.h"

namespace quarvel::platform {

common::MessageHandler MakeMessageHandler(Dialogs& dialogs, Application& app) {
  return [&dialogs, &app](const common::BoxMessage& message, common::Severity severity) {
    dialogs.ShowMessage(message.text, message.caption, message.icon, MessageButtons::Ok);
    if (severity == common::Severity::Fatal) app.Terminate();
  };
}

}  // namespace quarvel::platform
