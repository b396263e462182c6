#pragma once

#include <string>

#include "platform/wave_audio.h"

namespace quarvel::platform::capture {

// The result codes the streaming backends share. They keep the wave interface's numbers where
// it has one (2 … 34), so a code reads the same as on the platform the interface is named
// after; the capture's own faults follow at 64.
enum : WaveResult {
  kBadDeviceId = 2,       // device number out of range
  kAlreadyOpen = 4,       // open while the direction is open
  kNotOpen = 5,           // a call that needs the direction open
  kNoDevice = 6,          // no device of this direction at all
  kInvalidBuffer = 11,    // header without data or shorter than one frame
  kBadFormat = 32,        // not 16-bit PCM, or fields that contradict each other
  kStillQueued = 33,      // the buffer or another one is still with the device
  kUnprepared = 34,       // header not prepared
  kDeviceLost = 64,       // the device stopped calling back while a capture waited on it
  kInputOverflow = 65,    // input frames were dropped during the capture
  kOutputUnderflow = 66,  // the output ran dry during the capture
};

// The text of one of the codes above; empty for any other code.
std::string SharedCodeText(WaveResult result);

}  // namespace quarvel::platform::capture
