#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/backends/backends.h"
#include "platform/backends/float_devices.h"
#include "platform/float_capture.h"
#include "platform/jack/jack_wave_audio.h"

namespace quarvel::cli {

using platform::AssembleBackends;
using platform::Backends;
using platform::FloatDevices;

// The JACK client's routes for a command: exactly `connect` when given, else the physical
// ports as at a first start (the command line keeps no settings). Empty, or the error.
std::string RouteJack(platform::jack::JackWaveAudio& jack, const std::vector<platform::jack::JackRoute>& connect);

// A device by number or by its exact name; without a choice the simulated rig.
std::optional<unsigned> FindDevice(const std::optional<std::string>& wanted, unsigned count,
                                   const std::function<std::string(unsigned)>& name);

// The float devices `sweep` measures on, by the names `devices` lists; without a choice the
// rig.
FloatDevices ChooseFloatDevices(Backends& backends, platform::Application& app, const std::optional<std::string>& input,
                                const std::optional<std::string>& output);

}  // namespace quarvel::cli
