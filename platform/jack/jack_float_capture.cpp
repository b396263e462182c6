#include "platform/jack/jack_float_capture.h"

#include <utility>

namespace quarvel::platform::jack {
namespace {

// As the wave path's: a server that stops calling back this long during a capture is gone.
constexpr std::chrono::milliseconds kSilenceLimit{3000};

}  // namespace

JackFloatCapture::JackFloatCapture(JackWaveAudio& jack, Application& app)
    : jack_(jack), delivery_(app, kSilenceLimit) {}

bool JackFloatCapture::SupportsFloatRate(std::uint32_t sampleRate) const {
  // The rate the program measures at on JACK, also while the server is away: the capture
  // connects again when it starts.
  return jack_.Serving() && sampleRate == jack_.ServerRate();
}

std::string JackFloatCapture::StartFloatCapture(std::uint32_t sampleRate, std::vector<float> play,
                                                std::size_t frames, std::function<void(FloatCaptureResult)> onDone) {
  if (jack_.Serving() && sampleRate != jack_.ServerRate()) {
    return "The JACK server runs at " + std::to_string(jack_.ServerRate()) + " Hz, not at " +
           std::to_string(sampleRate) + " Hz.";
  }
  if (frames < play.size()) return "the recording must be as long as the playback at least";
  if (const WaveResult result = jack_.ConnectForCapture()) return jack_.ErrorText(result);
  auto transfer = jack_.Client()->FloatTransferSlot();
  if (!transfer->Queue(std::move(play), frames)) return "A float capture is still in flight on JACK.";
  delivery_.Watch(std::move(transfer), [this, onDone = std::move(onDone)](FloatCaptureResult result) {
    jack_.Remember();
    onDone(std::move(result));
  });
  return {};
}

}  // namespace quarvel::platform::jack
