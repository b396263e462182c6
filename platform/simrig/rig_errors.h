#pragma once

#include <string>

#include "platform/wave_audio.h"

namespace quarvel::platform::simrig {

// The simulated rig's own result codes, in a block of their own so that they do not meet a
// real backend's codes behind a combined device list.
constexpr WaveResult kRigBadDevice = 0x5201;     // no such device number
constexpr WaveResult kRigNotOpen = 0x5202;       // the direction is not open
constexpr WaveResult kRigAlreadyOpen = 0x5203;   // the direction is open already
constexpr WaveResult kRigBadFormat = 0x5204;     // not a format the rig takes
constexpr WaveResult kRigRateMismatch = 0x5205;  // input and output at different rates
constexpr WaveResult kRigBadHeader = 0x5206;     // no data, bad length, or changed since prepare
constexpr WaveResult kRigUnprepared = 0x5207;    // the header is not prepared on this device
constexpr WaveResult kRigStillQueued = 0x5208;   // the header or device still holds a buffer
constexpr WaveResult kRigBusy = 0x5209;          // another buffer is already in flight

// A readable text for a rig code; any other code gets a text that names the number.
std::string RigErrorText(WaveResult result);

}  // namespace quarvel::platform::simrig
