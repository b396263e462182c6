#include "cli/backends.h"
#include "cli/commands.h"
#include "platform/loop_application.h"

namespace quarvel::cli {

int RunDevices(std::ostream& out) {
  platform::LoopApplication app(kExitMeasurementFailed);
  const auto audio = AssembleBackends(app, MeasureOptions::DefaultRig());
  out << "input devices:\n";
  for (unsigned i = 0; i < audio->InputDeviceCount(); ++i) out << "  " << i << ": " << audio->InputDeviceName(i) << '\n';
  out << "output devices:\n";
  for (unsigned i = 0; i < audio->OutputDeviceCount(); ++i) out << "  " << i << ": " << audio->OutputDeviceName(i) << '\n';
  return kExitSuccess;
}

}  // namespace quarvel::cli
