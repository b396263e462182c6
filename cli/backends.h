#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/combined_wave_audio.h"
#include "platform/float_capture.h"
#include "platform/jack/jack_wave_audio.h"
#include "platform/simrig/simulated_rig.h"

namespace quarvel::cli {

// The sound backends in listing order: JACK, the sound cards, the simulated rig last.
struct Backends {
  std::unique_ptr<platform::CombinedWaveAudio> audio;
  platform::jack::JackWaveAudio* jack = nullptr;  // owned by audio
  platform::WaveAudio* soundCards = nullptr;      // PortAudio's devices; owned by audio
  platform::simrig::SimulatedRig* rig = nullptr;  // owned by audio
};

// The one place where the sound backends are put together. PortAudio leaves JACK out when
// the JACK backend serves it. `app` must outlive the result.
Backends AssembleBackends(platform::Application& app, const platform::simrig::SimulatedRigOptions& rig);

// The JACK client's routes for a command: exactly `connect` when given, else the physical
// ports as at a first start (the command line keeps no settings). Empty, or the error.
std::string RouteJack(platform::jack::JackWaveAudio& jack, const std::vector<platform::jack::JackRoute>& connect);

// A device by number or by its exact name; without a choice the simulated rig.
std::optional<unsigned> FindDevice(const std::optional<std::string>& wanted, unsigned count,
                                   const std::function<std::string(unsigned)>& name);

// The float devices `sweep` measures on, by the names `devices` lists: both the rig (also
// when none is named), both JACK, or a sound card's input and output of one host API.
struct FloatDevices {
  std::unique_ptr<platform::FloatCapture> owned;  // JACK's and a sound card's
  platform::FloatCapture* capture = nullptr;      // null: `error` says why
  std::string error;
};
FloatDevices ChooseFloatDevices(Backends& backends, platform::Application& app, const std::optional<std::string>& input,
                                const std::optional<std::string>& output);

}  // namespace quarvel::cli
