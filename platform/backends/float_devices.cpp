/*
 * Turns two device names into one capture object, refusing a pair that mixes the rig or JACK with
 * another device before opening anything.
 */
#include "platform/backends/float_devices.h"

#include "platform/jack/jack_float_capture.h"
#include "platform/portaudio/portaudio_float_capture.h"

namespace quarvel::platform {

FloatDevices OpenFloatDevices(Backends& backends, Application& app, const std::string& input,
                              const std::string& output) {
  const std::string rigName = simrig::SimulatedRig::kDeviceName;
  const std::string jackName = jack::JackWaveAudio::kDeviceName;
  FloatDevices chosen;
  for (const std::string& special : {rigName, jackName}) {
    // True when just one side is the special device: rig in and sound card out stops here, rig on
    // both sides passes.
    if ((input == special) != (output == special)) {
      chosen.error = "sweep plays and records on one device: \"" + input + "\" and \"" + output + "\" are two";
      return chosen;
    }
  }
  if (input == rigName) {
    chosen.capture = backends.rig;
  } else if (input == jackName) {
    chosen.owned = std::make_unique<jack::JackFloatCapture>(*backends.jack, app);
  } else {
    chosen.owned = portaudio::PortAudioFloatCapture::Open(app, input, output, chosen.error);
  }
  // The rig stays owned by `backends`, so `owned` is empty for it and `capture` was set above.
  if (chosen.owned) chosen.capture = chosen.owned.get();
  return chosen;
}

}  // namespace quarvel::platform
