#pragma once

#include <string>

namespace quarvel::platform::portaudio {

// Whether the ALSA PCM `name` is defined with "type null" in the system's ALSA
// configuration. alsa-lib's null capture reports every frame as read without writing it, so
// what PortAudio hands on from it is memory that no device wrote. Only the PCM's own type
// counts, not that of a slave it wraps.
bool AlsaPcmIsNull(const std::string& name);

// The same against the configuration `configText` alone (ALSA's syntax).
bool AlsaPcmIsNullIn(const std::string& configText, const std::string& name);

}  // namespace quarvel::platform::portaudio
