/*
 * PortAudio's negative errors become positive result codes by a change of sign, and ResultText
 * turns them back to fetch their text. Codes that capture::SharedCodeText knows are answered
 * first.
 */
#include "platform/portaudio/result_codes.h"

#include <portaudio.h>

namespace quarvel::platform::portaudio {
namespace {

// Negation reverses the order: paNotInitialized, the most negative error of the range, gives the
// highest code.
constexpr WaveResult kLowestPaCode = static_cast<WaveResult>(-paBadBufferPtr);
constexpr WaveResult kHighestPaCode = static_cast<WaveResult>(-paNotInitialized);
constexpr std::size_t kMaxTextLength = 256;

}  // namespace

WaveResult FromPaError(int paError) {
  // Zero and positive values are successes in PortAudio, so they all map to kWaveOk.
  return paError >= 0 ? kWaveOk : static_cast<WaveResult>(-paError);
}

std::string ResultText(WaveResult result, std::string_view hostErrorDetail) {
  std::string text = capture::SharedCodeText(result);
  if (text.empty() && result >= kLowestPaCode && result <= kHighestPaCode) {
    const auto paError = -static_cast<PaError>(result);
    text = Pa_GetErrorText(paError);
    if (paError == paUnanticipatedHostError && !hostErrorDetail.empty()) {
      text += ": ";
      text += hostErrorDetail;
    }
  } else if (text.empty()) {
    text = "Unknown sound device error " + std::to_string(result) + ".";
  }
  // The limit counts bytes and covers the appended host detail too.
  if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
  return text;
}

}  // namespace quarvel::platform::portaudio
