#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/capture/float_delivery.h"
#include "platform/capture/float_transfer.h"
#include "platform/float_capture.h"
#include "platform/portaudio/device_list.h"

namespace quarvel::platform::portaudio {

// The float capture on a sound card: one paFloat32 duplex stream, the output's first channel
// playing and the input's first two recording, at any rate the pair accepts. The stream
// starts with the first capture at a rate and runs, silent between captures, until another
// rate is asked for or this ends. A lost device, an xrun or an underflow during a capture
// fails it with the wave path's texts, and no recording comes back. UI thread only.
class PortAudioFloatCapture : public FloatCapture {
 public:
  // An input and an output of one host API, by the names the wave backend lists them under
  // (built while it lives, the same devices are seen); null with `error` set otherwise.
  static std::unique_ptr<PortAudioFloatCapture> Open(Application& app, const std::string& input,
                                                     const std::string& output, std::string& error);
  ~PortAudioFloatCapture() override;
  PortAudioFloatCapture(const PortAudioFloatCapture&) = delete;
  PortAudioFloatCapture& operator=(const PortAudioFloatCapture&) = delete;

  std::string FloatDeviceName() const override { return input_.name; }
  bool SupportsFloatRate(std::uint32_t sampleRate) const override;
  std::string StartFloatCapture(std::uint32_t sampleRate, std::vector<float> play, std::size_t frames,
                                std::function<void(FloatCaptureResult)> onDone) override;
  void CancelFloatCapture() override { delivery_.Cancel(); }

  // What the stream's callback is handed.
  struct CallbackContext {
    capture::FloatTransfer* transfer;
    bool silentInput;  // an ALSA null PCM: record silence, not what it never wrote
  };

 private:
  PortAudioFloatCapture(Application& app, DeviceEntry input, DeviceEntry output);
  // PortAudio's error text, or empty once the stream runs at `sampleRate`.
  std::string RunStream(std::uint32_t sampleRate);
  void CloseStream();

  DeviceEntry input_;
  DeviceEntry output_;
  void* stream_ = nullptr;  // PaStream
  std::uint32_t streamRate_ = 0;
  std::shared_ptr<capture::FloatTransfer> transfer_ = std::make_shared<capture::FloatTransfer>();
  CallbackContext context_;
  capture::FloatDelivery delivery_;
};

}  // namespace quarvel::platform::portaudio
