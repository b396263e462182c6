#pragma once

#include <string>
#include <string_view>

#include "platform/capture/capture_codes.h"
#include "platform/wave_audio.h"

namespace quarvel::platform::portaudio {

// The backend's result codes: the shared ones of capture_codes.h, and a PortAudio error e
// (always negative) as -e, which lies in 9972 … 10000.
using capture::kBadDeviceId;
using capture::kAlreadyOpen;
using capture::kNotOpen;
using capture::kNoDevice;
using capture::kInvalidBuffer;
using capture::kBadFormat;
using capture::kStillQueued;
using capture::kUnprepared;
using capture::kDeviceLost;
using capture::kInputOverflow;
using capture::kOutputUnderflow;

// 0 for paNoError, else the code for a PortAudio error.
WaveResult FromPaError(int paError);

// The text for a code: PortAudio's own for its errors (with the host's detail for an
// unanticipated host error), the shared one for the rest. At most 256 characters.
std::string ResultText(WaveResult result, std::string_view hostErrorDetail);

}  // namespace quarvel::platform::portaudio
