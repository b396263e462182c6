#include "platform/jack/jack_float_capture.h"

#include <utility>

namespace quarvel::platform::jack {
namespace {

// As the wave path's: a server that stops calling back this long during a capture is gone.
constexpr std::chrono::milliseconds kSilenceLimit{3000};

}  // namespace

JackFloatCapture::JackFloatCapture(JackWaveAudio& jack, Application& app)
    : jack_(jack), delivery_(app, kSilenceLimit) {}

JackClient* JackFloatCapture::LiveClient() const {
  JackClient* client = jack_.Client();
  return client != nullptr && !client->Gone() ? client : nullptr;
}

bool JackFloatCapture::SupportsFloatRate(std::uint32_t sampleRate) const {
  const JackClient* client = LiveClient();
  return client != nullptr && client->SampleRate() == sampleRate;
}

std::string JackFloatCapture::StartFloatCapture(std::uint32_t sampleRate, std::vector<float> play,
                                                std::size_t frames, std::function<void(FloatCaptureResult)> onDone) {
  JackClient* client = LiveClient();
  if (client == nullptr) return jack_.ErrorText(JackWaveAudio::kServerNotRunning);
  if (client->SampleRate() != sampleRate) {
    return "The JACK server runs at " + std::to_string(client->SampleRate()) + " Hz, not at " +
           std::to_string(sampleRate) + " Hz.";
  }
  if (frames < play.size()) return "the recording must be as long as the playback at least";
  auto transfer = client->FloatTransferSlot();
  if (!transfer->Queue(std::move(play), frames)) return "A float capture is still in flight on JACK.";
  delivery_.Watch(std::move(transfer), std::move(onDone));
  return {};
}

}  // namespace quarvel::platform::jack
