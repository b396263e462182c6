/*
 * Creates the chosen backends, keeps a plain pointer to each and then hands them together to one
 * CombinedWaveAudio. JACK comes first because its state decides how PortAudio is constructed.
 */
#include "platform/backends/backends.h"

#include <utility>
#include <vector>

#include "platform/portaudio/portaudio_wave_audio.h"

namespace quarvel::platform {

Backends AssembleBackends(Application& app, const simrig::SimulatedRigOptions& rig, BackendSet set) {
  using portaudio::PortAudioWaveAudio;
  Backends assembled;
  std::vector<std::unique_ptr<WaveAudio>> backends;
  if (set == BackendSet::All) {
    auto jack = std::make_unique<jack::JackWaveAudio>(app);
    // Taken before the move below empties `jack`; the object itself stays where it is, so the
    // pointer holds while `audio` owns it.
    assembled.jack = jack.get();
    const auto portAudioJack =
        jack->Serving() ? PortAudioWaveAudio::JackHost::LeftOut : PortAudioWaveAudio::JackHost::Listed;
    backends.push_back(std::move(jack));
    auto soundCards = std::make_unique<PortAudioWaveAudio>(app, portAudioJack);
    assembled.soundCards = soundCards.get();
    backends.push_back(std::move(soundCards));
  }
  auto simulated = std::make_unique<simrig::SimulatedRig>(app, rig);
  assembled.rig = simulated.get();
  backends.push_back(std::move(simulated));
  assembled.audio = std::make_unique<CombinedWaveAudio>(std::move(backends));
  return assembled;
}

}  // namespace quarvel::platform
