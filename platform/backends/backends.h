#pragma once

#include <memory>

#include "platform/application.h"
#include "platform/combined_wave_audio.h"
#include "platform/jack/jack_wave_audio.h"
#include "platform/simrig/simulated_rig.h"

namespace quarvel::platform {

// The sound backends as both programs list them: JACK, the sound cards, the simulated rig
// last, so that a sound card's number stays put with or without the rig and the rig is
// device 0 without any.
struct Backends {
  std::unique_ptr<CombinedWaveAudio> audio;
  jack::JackWaveAudio* jack = nullptr;  // owned by audio; null with the rig alone
  WaveAudio* soundCards = nullptr;      // PortAudio's devices; owned by audio; null with the rig alone
  simrig::SimulatedRig* rig = nullptr;  // owned by audio
};

// All three, or the simulated rig alone: a trial without any hardware.
enum class BackendSet { All, SimulatedRigOnly };

// The one place where the sound backends are put together. PortAudio leaves JACK out while
// the JACK backend serves it. `app` must outlive the result.
Backends AssembleBackends(Application& app, const simrig::SimulatedRigOptions& rig, BackendSet set = BackendSet::All);

}  // namespace quarvel::platform
