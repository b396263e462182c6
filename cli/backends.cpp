#include "cli/backends.h"

#include <vector>

#include "platform/portaudio/portaudio_wave_audio.h"

namespace quarvel::cli {

std::unique_ptr<platform::CombinedWaveAudio> AssembleBackends(platform::Application& app,
                                                              const platform::simrig::SimulatedRigOptions& rig) {
  std::vector<std::unique_ptr<platform::WaveAudio>> backends;
  // Real devices first, so that device numbers of a sound card stay put with or without the rig.
  backends.push_back(std::make_unique<platform::portaudio::PortAudioWaveAudio>(app));
  backends.push_back(std::make_unique<platform::simrig::SimulatedRig>(app, rig));
  return std::make_unique<platform::CombinedWaveAudio>(std::move(backends));
}

}  // namespace quarvel::cli
