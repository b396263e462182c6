#include "cli/backends.h"

#include <charconv>

#include "platform/jack/jack_float_capture.h"
#include "platform/memory_settings_store.h"
#include "platform/portaudio/portaudio_float_capture.h"

namespace quarvel::cli {

std::optional<unsigned> FindDevice(const std::optional<std::string>& wanted, unsigned count,
                                   const std::function<std::string(unsigned)>& name) {
  const std::string target = wanted.value_or(platform::simrig::SimulatedRig::kDeviceName);
  unsigned number = 0;
  const auto [end, error] = std::from_chars(target.data(), target.data() + target.size(), number);
  if (wanted && error == std::errc() && end == target.data() + target.size()) {
    return number < count ? std::optional(number) : std::nullopt;
  }
  for (unsigned i = count; i-- > 0;) {
    if (name(i) == target) return i;
  }
  return std::nullopt;
}

FloatDevices ChooseFloatDevices(Backends& backends, platform::Application& app, const std::optional<std::string>& input,
                                const std::optional<std::string>& output) {
  const std::string rigName = platform::simrig::SimulatedRig::kDeviceName;
  const std::string jackName = platform::jack::JackWaveAudio::kDeviceName;
  auto& audio = *backends.audio;
  const auto inNumber = FindDevice(input, audio.InputDeviceCount(), [&](unsigned i) { return audio.InputDeviceName(i); });
  const auto outNumber =
      FindDevice(output, audio.OutputDeviceCount(), [&](unsigned i) { return audio.OutputDeviceName(i); });
  FloatDevices chosen;
  if (!inNumber || !outNumber) {
    chosen.error = "no " + std::string(!inNumber ? "input" : "output") + " device \"" +
                   (!inNumber ? input : output).value_or(rigName) + "\"; quarvel-cli devices lists them";
    return chosen;
  }
  const std::string in = audio.InputDeviceName(*inNumber);
  const std::string out = audio.OutputDeviceName(*outNumber);
  for (const std::string& special : {rigName, jackName}) {
    if ((in == special) != (out == special)) {
      chosen.error = "sweep plays and records on one device: \"" + in + "\" and \"" + out + "\" are two";
      return chosen;
    }
  }
  if (in == rigName) {
    chosen.capture = backends.rig;
  } else if (in == jackName) {
    chosen.owned = std::make_unique<platform::jack::JackFloatCapture>(*backends.jack, app);
  } else {
    chosen.owned = platform::portaudio::PortAudioFloatCapture::Open(app, in, out, chosen.error);
  }
  if (chosen.owned) chosen.capture = chosen.owned.get();
  return chosen;
}

std::string RouteJack(platform::jack::JackWaveAudio& jack, const std::vector<platform::jack::JackRoute>& connect) {
  if (!connect.empty()) return jack.ConnectExactly(connect);
  if (jack.Serving()) jack.RestoreRoutes(platform::MemorySettingsStore());
  return {};
}

}  // namespace quarvel::cli
