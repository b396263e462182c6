#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/application.h"
#include "platform/capture/capture_core.h"
#include "platform/capture/delivery_thread.h"
#include "platform/wave_audio.h"

namespace quarvel::platform::capture {

// The wave devices of a streaming backend over one capture core: which direction is open in
// which format, the prepared headers, and the result codes of capture_codes.h for a call out
// of turn, the same on every backend. Through the hooks below a backend names its devices,
// checks formats, and says what running means, what its streams need when a direction opens
// or closes, and what a lost device takes; its audio callbacks feed core().
//
// A capture is AddInputBuffer, WriteOutput, PauseOutput, StartInput, RestartOutput (any
// order of the last two): recording and playback then begin on the same frame of a duplex
// stream (the start rule of CaptureCore). Errors seen while the queued buffer was recorded
// (overflow, underflow, a lost device) are returned, once, by the StopInput that ends its
// capture. All calls from the UI thread; notifications arrive through Application::Post, one
// per buffer.
class StreamingWaveAudio : public WaveAudio {
 public:
  // A capture whose input stream stops calling back for `silenceLimit` is lost.
  StreamingWaveAudio(Application& app, std::chrono::milliseconds silenceLimit);
  StreamingWaveAudio(const StreamingWaveAudio&) = delete;
  StreamingWaveAudio& operator=(const StreamingWaveAudio&) = delete;

  unsigned InputDeviceCount() final;
  unsigned OutputDeviceCount() final;
  std::string InputDeviceName(unsigned device) final;
  std::string OutputDeviceName(unsigned device) final;
  WaveResult QueryInputFormat(unsigned device, const WaveFormat& format) final;
  WaveResult OpenInput(unsigned device, const WaveFormat& format, InputDoneHandler onDone) final;
  WaveResult OpenOutput(unsigned device, const WaveFormat& format) final;
  // Closing hands a queued input buffer back and forgets a written output buffer.
  WaveResult CloseInput() final;
  WaveResult CloseOutput() final;

  WaveResult PrepareInputHeader(WaveHeader& header) final;
  // Unpreparing a header that is still with the device takes it back first (an input buffer
  // with its notification): the caller may free the buffer next, so the stream must let go.
  // The engine unprepares a looping level-setup buffer that is only paused.
  WaveResult UnprepareInputHeader(WaveHeader& header) final;
  WaveResult PrepareOutputHeader(WaveHeader& header) final;
  WaveResult UnprepareOutputHeader(WaveHeader& header) final;

  WaveResult AddInputBuffer(WaveHeader& header) final;
  WaveResult StartInput() final;
  WaveResult StopInput() final;

  WaveResult WriteOutput(WaveHeader& header) final;
  WaveResult PauseOutput() final;
  WaveResult RestartOutput() final;
  WaveResult ResetOutput() final;

 protected:
  enum class Direction { kInput, kOutput };
  struct DeviceState {
    bool open = false;
    unsigned device = 0;
    WaveFormat format;
  };

  virtual unsigned DeviceCount(Direction direction) const = 0;
  // Empty for a device number out of range.
  virtual std::string DeviceName(Direction direction, unsigned device) const = 0;
  // kWaveOk when the device exists and takes the format; opens nothing.
  virtual WaveResult CheckFormat(Direction direction, unsigned device, const WaveFormat& format) = 0;
  // The direction is open now (its state set); a failure closes it again.
  virtual WaveResult Opened(Direction direction) = 0;
  // The direction closes; its buffers are handed back or forgotten already.
  virtual void Closing(Direction direction) = 0;
  // Samples can flow: called by every call that starts or resumes them.
  virtual WaveResult EnsureRunning() = 0;
  // Called before an input buffer is queued, once the buffer is found sound.
  virtual WaveResult BeforeQueueingInput() = 0;
  // Whether a device lost during a capture takes no buffer and no start (kDeviceLost) until
  // the devices are opened again; otherwise the backend revives it.
  virtual bool LossNeedsReopen() const = 0;
  // The capture that StopInput ended has been handed back.
  virtual void CaptureStopped() {}

  CaptureCore& core() { return core_; }
  const DeviceState& input() const { return input_; }
  const DeviceState& output() const { return output_; }

 private:
  WaveResult PrepareHeader(const DeviceState& state, WaveHeader& header) const;
  // kDeviceLost while a lost device needs reopening.
  WaveResult RefuseWhileLost() const;
  // A code when the direction or the buffer cannot take samples now, else its whole frames.
  WaveResult Queueable(const DeviceState& state, const WaveHeader& header, std::uint32_t& frames) const;

  CaptureCore core_;
  DeviceState input_;
  DeviceState output_;
  CaptureCore::Handler handler_;
  DeliveryThread delivery_;  // last: runs on the core
};

}  // namespace quarvel::platform::capture
