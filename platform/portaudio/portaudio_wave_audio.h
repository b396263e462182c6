#pragma once

#include <string>

#include "platform/application.h"
#include "platform/capture/capture_core.h"
#include "platform/capture/delivery_thread.h"
#include "platform/portaudio/device_list.h"
#include "platform/portaudio/stream_set.h"
#include "platform/wave_audio.h"

namespace quarvel::platform::portaudio {

// The sound card through PortAudio. The devices are read once, when this is built; on JACK the
// client is named "Quarvel" and the server is the one JACK_DEFAULT_SERVER names, as for any
// JACK client. Result codes are those of result_codes.h.
//
// The stream starts when both directions are open (or a lone one is first used) and runs,
// silent when idle, until a direction closes: PortAudio's JACK host connects a stream's ports
// to the device's ports at each start, so starting once keeps a route made after opening.
// A capture is AddInputBuffer, WriteOutput, PauseOutput, StartInput, RestartOutput (any order
// of the last two): recording and playback then begin on the same frame of a duplex stream.
// Errors seen while the queued buffer was recorded (overflow, underflow, a lost device) are
// returned by the next StopInput. All calls from the UI thread; notifications arrive through
// Application::Post, one per buffer.
class PortAudioWaveAudio : public WaveAudio {
 public:
  // LeftOut: no JACK device is listed and PortAudio opens no JACK client (another backend
  // serves JACK).
  enum class JackHost { Listed, LeftOut };

  explicit PortAudioWaveAudio(Application& app, JackHost jack = JackHost::Listed);
  ~PortAudioWaveAudio() override;
  PortAudioWaveAudio(const PortAudioWaveAudio&) = delete;
  PortAudioWaveAudio& operator=(const PortAudioWaveAudio&) = delete;

  unsigned InputDeviceCount() override;
  unsigned OutputDeviceCount() override;
  std::string InputDeviceName(unsigned device) override;
  std::string OutputDeviceName(unsigned device) override;

  WaveResult QueryInputFormat(unsigned device, const WaveFormat& format) override;

  WaveResult OpenInput(unsigned device, const WaveFormat& format, InputDoneHandler onDone) override;
  WaveResult OpenOutput(unsigned device, const WaveFormat& format) override;
  // Closing hands a queued input buffer back, forgets a written output buffer and stops the
  // stream; it does not fail on an open direction.
  WaveResult CloseInput() override;
  WaveResult CloseOutput() override;

  WaveResult PrepareInputHeader(WaveHeader& header) override;
  // Unpreparing a header that is still with the device takes it back first (an input buffer
  // with its notification): the caller may free the buffer next, so the stream must let go.
  // The engine unprepares a looping level-setup buffer that is only paused.
  WaveResult UnprepareInputHeader(WaveHeader& header) override;
  WaveResult PrepareOutputHeader(WaveHeader& header) override;
  WaveResult UnprepareOutputHeader(WaveHeader& header) override;

  WaveResult AddInputBuffer(WaveHeader& header) override;
  WaveResult StartInput() override;
  WaveResult StopInput() override;

  WaveResult WriteOutput(WaveHeader& header) override;
  WaveResult PauseOutput() override;
  WaveResult RestartOutput() override;
  WaveResult ResetOutput() override;

  std::string ErrorText(WaveResult result) override;

 private:
  struct Direction {
    bool open = false;
    const DeviceEntry* device = nullptr;
    WaveFormat format;
  };

  WaveResult Resolve(const std::vector<DeviceEntry>& devices, unsigned device,
                     const DeviceEntry*& entry) const;
  WaveResult FormatSupported(const DeviceEntry& device, const WaveFormat& format, bool input);
  WaveResult PrepareHeader(const Direction& direction, WaveHeader& header) const;
  // Opens the streams the open directions need, unless they run already.
  WaveResult EnsureStreams();
  // Maps a PortAudio error, keeping the host's text of an unanticipated host error.
  WaveResult Check(int paError);

  bool initialized_ = false;
  WaveResult initError_ = kWaveOk;
  DeviceLists devices_;
  Direction input_;
  Direction output_;
  capture::CaptureCore::Handler handler_;
  std::string hostErrorDetail_;
  capture::CaptureCore core_;
  StreamSet streams_{core_};
  capture::DeliveryThread delivery_;
};

}  // namespace quarvel::platform::portaudio
