#pragma once

#include <string>
#include <vector>

#include "platform/backends/backends.h"
#include "platform/jack/jack_wave_audio.h"

namespace quarvel::cli {

using platform::AssembleBackends;
using platform::Backends;

// The JACK client's routes for a command: exactly `connect` when given, else the physical
// ports as at a first start (the command line keeps no settings). Empty, or the error.
std::string RouteJack(platform::jack::JackWaveAudio& jack, const std::vector<platform::jack::JackRoute>& connect);

}  // namespace quarvel::cli
