#include "cli/backends.h"

#include <vector>

namespace quarvel::cli {

std::unique_ptr<platform::CombinedWaveAudio> AssembleBackends(platform::Application& app,
                                                              const platform::simrig::SimulatedRigOptions& rig) {
  std::vector<std::unique_ptr<platform::WaveAudio>> backends;
  backends.push_back(std::make_unique<platform::simrig::SimulatedRig>(app, rig));
  return std::make_unique<platform::CombinedWaveAudio>(std::move(backends));
}

}  // namespace quarvel::cli
