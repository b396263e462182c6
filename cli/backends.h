#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/combined_wave_audio.h"
#include "platform/jack/jack_wave_audio.h"
#include "platform/simrig/simulated_rig.h"

namespace quarvel::cli {

// The sound backends in listing order: JACK, the sound cards, the simulated rig last.
struct Backends {
  std::unique_ptr<platform::CombinedWaveAudio> audio;
  platform::jack::JackWaveAudio* jack = nullptr;  // owned by audio
  platform::WaveAudio* soundCards = nullptr;      // PortAudio's devices; owned by audio
};

// The one place where the sound backends are put together. PortAudio leaves JACK out when
// the JACK backend serves it. `app` must outlive the result.
Backends AssembleBackends(platform::Application& app, const platform::simrig::SimulatedRigOptions& rig);

// The JACK client's routes for a command: exactly `connect` when given, else the physical
// ports as at a first start (the command line keeps no settings). Empty, or the error.
std::string RouteJack(platform::jack::JackWaveAudio& jack, const std::vector<platform::jack::JackRoute>& connect);

}  // namespace quarvel::cli
