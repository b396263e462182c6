#include "cli/backends.h"

#include "platform/memory_settings_store.h"
#include "platform/portaudio/portaudio_wave_audio.h"

namespace quarvel::cli {

Backends AssembleBackends(platform::Application& app, const platform::simrig::SimulatedRigOptions& rig) {
  using platform::portaudio::PortAudioWaveAudio;
  auto jack = std::make_unique<platform::jack::JackWaveAudio>(app);
  Backends assembled;
  assembled.jack = jack.get();
  const auto portAudioJack = jack->Serving() ? PortAudioWaveAudio::JackHost::LeftOut : PortAudioWaveAudio::JackHost::Listed;
  std::vector<std::unique_ptr<platform::WaveAudio>> backends;
  // Real devices first, so that device numbers of a sound card stay put with or without the rig.
  backends.push_back(std::move(jack));
  auto soundCards = std::make_unique<PortAudioWaveAudio>(app, portAudioJack);
  assembled.soundCards = soundCards.get();
  backends.push_back(std::move(soundCards));
  backends.push_back(std::make_unique<platform::simrig::SimulatedRig>(app, rig));
  assembled.audio = std::make_unique<platform::CombinedWaveAudio>(std::move(backends));
  return assembled;
}

std::string RouteJack(platform::jack::JackWaveAudio& jack, const std::vector<platform::jack::JackRoute>& connect) {
  if (!connect.empty()) return jack.ConnectExactly(connect);
  if (jack.Serving()) jack.RestoreRoutes(platform::MemorySettingsStore());
  return {};
}

}  // namespace quarvel::cli
