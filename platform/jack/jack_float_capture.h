#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/capture/float_delivery.h"
#include "platform/float_capture.h"
#include "platform/jack/jack_wave_audio.h"

namespace quarvel::platform::jack {

// The float capture on the program's one JACK client: out plays the buffer, in_left and
// in_right record from the same period on, the samples as JACK's float ports carry them, at
// the server's rate only. A server that ends during a capture, or an xrun in it, fails the
// capture with the wave path's texts, and no recording comes back. As the wave path does, the
// next capture connects to a server that came back, with the routes last seen. UI thread only.
class JackFloatCapture : public FloatCapture {
 public:
  // `jack` and `app` must outlive this.
  JackFloatCapture(JackWaveAudio& jack, Application& app);

  std::string FloatDeviceName() const override { return JackWaveAudio::kDeviceName; }
  bool SupportsFloatRate(std::uint32_t sampleRate) const override;
  std::string StartFloatCapture(std::uint32_t sampleRate, std::vector<float> play, std::size_t frames,
                                std::function<void(FloatCaptureResult)> onDone) override;
  void CancelFloatCapture() override { delivery_.Cancel(); }

 private:
  JackWaveAudio& jack_;
  capture::FloatDelivery delivery_;
};

}  // namespace quarvel::platform::jack
