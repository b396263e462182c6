/*
 * Picks the devices and JACK routes a command works with. ChooseFloatDevices looks up input and
 * output through FindDevice and opens the pair by name; RouteJack makes the given routes or
 * restores the default ones.
 */
#include "cli/backends.h"

#include <charconv>

#include "platform/memory_settings_store.h"

namespace quarvel::cli {

std::optional<unsigned> FindDevice(const std::optional<std::string>& wanted, unsigned count,
                                   const std::function<std::string(unsigned)>& name) {
  const std::string target = wanted.value_or(platform::simrig::SimulatedRig::kDeviceName);
  unsigned number = 0;
  const auto [end, error] = std::from_chars(target.data(), target.data() + target.size(), number);
  // Text counts as a number only when it is one to its last character. A number out of range finds
  // nothing, without a search by name.
  if (wanted && error == std::errc() && end == target.data() + target.size()) {
    return number < count ? std::optional(number) : std::nullopt;
  }
  // Runs from the highest number down, so the last of several devices with the same name is taken.
  for (unsigned i = count; i-- > 0;) {
    if (name(i) == target) return i;
  }
  return std::nullopt;
}

FloatDevices ChooseFloatDevices(Backends& backends, platform::Application& app, const std::optional<std::string>& input,
                                const std::optional<std::string>& output) {
  const std::string rigName = platform::simrig::SimulatedRig::kDeviceName;
  auto& audio = *backends.audio;
  const auto inNumber = FindDevice(input, audio.InputDeviceCount(), [&](unsigned i) { return audio.InputDeviceName(i); });
  const auto outNumber =
      FindDevice(output, audio.OutputDeviceCount(), [&](unsigned i) { return audio.OutputDeviceName(i); });
  FloatDevices chosen;
  if (!inNumber || !outNumber) {
    // When both are missing, only the input is named.
    chosen.error = "no " + std::string(!inNumber ? "input" : "output") + " device \"" +
                   (!inNumber ? input : output).value_or(rigName) + "\"; quarvel-cli devices lists them";
    return chosen;
  }
  return platform::OpenFloatDevices(backends, app, audio.InputDeviceName(*inNumber), audio.OutputDeviceName(*outNumber));
}

std::string RouteJack(platform::jack::JackWaveAudio& jack, const std::vector<platform::jack::JackRoute>& connect) {
  if (!connect.empty()) return jack.ConnectExactly(connect);
  // Routes are restored only while the client serves, and this path reports no error.
  if (jack.Serving()) jack.RestoreRoutes(platform::MemorySettingsStore());
  return {};
}

}  // namespace quarvel::cli
