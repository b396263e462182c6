#pragma once

#include <string>

#include "platform/application.h"
#include "platform/backends/backends.h"
#include "platform/float_capture.h"

namespace quarvel::platform {

// The float capture of an input and an output device by the names the backends list them
// under: both the rig, both JACK, or a sound card's input and output of one host API.
FloatDevices OpenFloatDevices(Backends& backends, Application& app, const std::string& input,
                              const std::string& output);

}  // namespace quarvel::platform
