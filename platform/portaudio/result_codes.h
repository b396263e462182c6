#pragma once

#include <string>
#include <string_view>

#include "platform/wave_audio.h"

namespace quarvel::platform::portaudio {

// The backend's result codes. Codes of our own keep the wave interface's numbers where it has
// one (2 … 34), so a code reads the same as on the platform the interface is named after; a
// PortAudio error e (always negative) is reported as -e, which lies in 9972 … 10000.
enum : WaveResult {
  kBadDeviceId = 2,       // device number out of range
  kAlreadyOpen = 4,       // open while the direction is open
  kNotOpen = 5,           // a call that needs the direction open
  kNoDevice = 6,          // no device of this direction at all
  kInvalidBuffer = 11,    // header without data or shorter than one frame
  kBadFormat = 32,        // not 16-bit PCM, or fields that contradict each other
  kStillQueued = 33,      // the buffer or another one is still with the device
  kUnprepared = 34,       // header not prepared
  kDeviceLost = 64,       // the stream stopped calling back while a capture waited on it
  kInputOverflow = 65,    // input frames were dropped during the capture
  kOutputUnderflow = 66,  // the output ran dry during the capture
};

// 0 for paNoError, else the code for a PortAudio error.
WaveResult FromPaError(int paError);

// The text for a code: PortAudio's own for its errors (with the host's detail for an
// unanticipated host error), ours for the rest. At most 256 characters.
std::string ResultText(WaveResult result, std::string_view hostErrorDetail);

}  // namespace quarvel::platform::portaudio
