#pragma once

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/capture/streaming_wave_audio.h"
#include "platform/portaudio/device_list.h"
#include "platform/portaudio/stream_set.h"
#include "platform/wave_audio.h"

namespace quarvel::platform::portaudio {

// The sound card through PortAudio. The devices are read once, when this is built; on JACK the
// client is named "Quarvel" and the server is the one JACK_DEFAULT_SERVER names, as for any
// JACK client. Result codes are those of result_codes.h.
//
// The stream starts when both directions are open (or a lone one is first started or
// written) and runs, silent when idle, until a direction closes: PortAudio's JACK host
// connects a stream's ports to the device's ports at each start, so starting once keeps a
// route made after opening. A device lost during a capture takes no new one until a
// direction is closed and opened again.
class PortAudioWaveAudio : public capture::StreamingWaveAudio {
 public:
  // LeftOut: no JACK device is listed and PortAudio opens no JACK client (another backend
  // serves JACK).
  enum class JackHost { Listed, LeftOut };

  explicit PortAudioWaveAudio(Application& app, JackHost jack = JackHost::Listed);
  ~PortAudioWaveAudio() override;
  PortAudioWaveAudio(const PortAudioWaveAudio&) = delete;
  PortAudioWaveAudio& operator=(const PortAudioWaveAudio&) = delete;

  std::string ErrorText(WaveResult result) override;

 private:
  unsigned DeviceCount(Direction direction) const override;
  std::string DeviceName(Direction direction, unsigned device) const override;
  WaveResult CheckFormat(Direction direction, unsigned device, const WaveFormat& format) override;
  // One stream carries both directions: it opens with the second of them.
  WaveResult Opened(Direction direction) override;
  // Closing either direction stops the stream.
  void Closing(Direction) override { streams_.Close(); }
  // Opens the streams the open directions need, unless they run already.
  WaveResult EnsureRunning() override;
  // A lone input's stream starts with StartInput, not when its buffer is queued.
  WaveResult BeforeQueueingInput() override { return kWaveOk; }
  // PortAudio cannot start a stream again on a device that went away.
  bool LossNeedsReopen() const override { return true; }

  const std::vector<DeviceEntry>& List(Direction direction) const;
  // Maps a PortAudio error, keeping the host's text of an unanticipated host error.
  WaveResult Check(int paError);

  bool initialized_ = false;
  WaveResult initError_ = kWaveOk;
  DeviceLists devices_;
  std::string hostErrorDetail_;
  StreamSet streams_{core()};
};

}  // namespace quarvel::platform::portaudio
