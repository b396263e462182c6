#pragma once

#include <cstdint>
#include <vector>

namespace quarvel::platform::simrig {

// The impulse response of a small loudspeaker 1.5 m from a microphone in a room, at
// `sampleRate` Hz, starting with the time of flight: a high-pass near 50 Hz, one resonance,
// a gentle treble roll-off, a floor reflection and a decaying diffuse tail (RT60 0.25 s).
// The same every time for a rate.
std::vector<double> RoomImpulseResponse(std::uint32_t sampleRate);

}  // namespace quarvel::platform::simrig
