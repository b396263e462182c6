/*
 * Maps the result codes that the streaming backends share, and success, to a fixed English
 * sentence. The lookup keeps no state, so a code reads the same whatever happened before it and
 * calls from several threads need no ordering.
 */
#include "platform/capture/capture_codes.h"

namespace quarvel::platform::capture {

std::string SharedCodeText(WaveResult result) {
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
    // An empty text marks a code outside the shared set, 7 for example, so a caller can tell it
    // from a known one and look elsewhere.
    default: return {};
  }
}

}  // namespace quarvel::platform::capture
