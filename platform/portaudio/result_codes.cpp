#include "platform/portaudio/result_codes.h"

#include <portaudio.h>

namespace quarvel::platform::portaudio {
namespace {

constexpr WaveResult kLowestPaCode = static_cast<WaveResult>(-paBadBufferPtr);
constexpr WaveResult kHighestPaCode = static_cast<WaveResult>(-paNotInitialized);
constexpr std::size_t kMaxTextLength = 256;

const char* OwnText(WaveResult result) {
  switch (result) {
    case kWaveOk: return "The operation completed successfully.";
    case kBadDeviceId: return "There is no sound device with this number.";
    case kAlreadyOpen: return "The sound device is already open.";
    case kNotOpen: return "The sound device is not open.";
    case kNoDevice: return "No sound device is present.";
    case kInvalidBuffer: return "The sound buffer is empty or shorter than one sample frame.";
    case kBadFormat: return "The sound device supports 16-bit PCM only, with a consistent "
                            "block alignment and byte rate.";
    case kStillQueued: return "A sound buffer is still queued on the device.";
    case kUnprepared: return "The sound buffer header has not been prepared.";
    case kDeviceLost: return "The sound device stopped working during the capture (it was "
                             "removed, or its audio server ended).";
    case kInputOverflow: return "Input samples were lost during the capture (input overflow); "
                                "the recording is not continuous.";
    case kOutputUnderflow: return "The output ran dry during the capture (output underflow); "
                                  "the playback was not continuous.";
    default: return nullptr;
  }
}

}  // namespace

WaveResult FromPaError(int paError) {
  return paError >= 0 ? kWaveOk : static_cast<WaveResult>(-paError);
}

std::string ResultText(WaveResult result, std::string_view hostErrorDetail) {
  std::string text;
  if (const char* own = OwnText(result)) {
    text = own;
  } else if (result >= kLowestPaCode && result <= kHighestPaCode) {
    const auto paError = -static_cast<PaError>(result);
    text = Pa_GetErrorText(paError);
    if (paError == paUnanticipatedHostError && !hostErrorDetail.empty()) {
      text += ": ";
      text += hostErrorDetail;
    }
  } else {
    text = "Unknown sound device error " + std::to_string(result) + ".";
  }
  if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
  return text;
}

}  // namespace quarvel::platform::portaudio
