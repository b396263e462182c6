/*
 * Turns a result code into a sentence for display, with the limits of format and buffer length
 * spelled out where a caller could have broken them.
 */
#include "platform/simrig/rig_errors.h"

namespace quarvel::platform::simrig {

std::string RigErrorText(WaveResult result) {
  switch (result) {
    case kWaveOk:
      return "Simulated rig: no error.";
    case kRigBadDevice:
      return "Simulated rig: there is no device with this number.";
    case kRigNotOpen:
      return "Simulated rig: the device is not open.";
    case kRigAlreadyOpen:
      return "Simulated rig: the device is already open.";
    case kRigBadFormat:
      return "Simulated rig: unsupported wave format (16-bit PCM at 8000 to 192000 Hz; input mono "
             "or stereo, output mono).";
    case kRigRateMismatch:
      return "Simulated rig: input and output must run at the same sample rate.";
    case kRigBadHeader:
      return "Simulated rig: the buffer header has no data, a length that is not a whole number "
             "of frames, or was changed after it was prepared.";
    case kRigUnprepared:
      return "Simulated rig: the buffer header is not prepared on this device.";
    case kRigStillQueued:
      return "Simulated rig: a buffer is still queued or playing.";
    case kRigBusy:
      return "Simulated rig: another buffer is already queued.";
    // Codes from outside the rig's block land here, as does a rig code without a case of its own.
    // The number is printed in decimal, so 0x5210 would read as 21008, not in the hexadecimal of
    // the header.
    default:
      return "Simulated rig: error " + std::to_string(result) + ".";
  }
}

}  // namespace quarvel::platform::simrig
