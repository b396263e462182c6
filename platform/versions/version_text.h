#pragma once

#include <string>
#include <string_view>

#include "platform/versions/program_version.h"

namespace quarvel::platform::versions {

// The --version text of `program` ("quarvel", "quarvel-cli"): its version, the licence and
// the versions of Qt, PortAudio and JACK it runs with, one per line. Needs no display, no
// sound device and no JACK server.
std::string VersionText(std::string_view program);

}  // namespace quarvel::platform::versions
