#pragma once

#include <memory>

#include "platform/application.h"
#include "platform/combined_wave_audio.h"
#include "platform/simrig/simulated_rig.h"

namespace quarvel::cli {

// The one place where the sound backends are put together, in listing order: the real sound
// cards first, the simulated rig last. `app` must outlive the result.
std::unique_ptr<platform::CombinedWaveAudio> AssembleBackends(platform::Application& app,
                                                              const platform::simrig::SimulatedRigOptions& rig);

}  // namespace quarvel::cli
