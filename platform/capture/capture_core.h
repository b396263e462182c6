#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <semaphore>

#include "platform/application.h"
#include "platform/wave_audio.h"

namespace quarvel::platform::capture {

// What the audio callbacks share with the UI thread and the delivery thread: one input buffer
// and one output buffer in flight, each in a slot handed over through one atomic state. The
// callbacks never allocate, lock or block; the UI thread waits out a callback that holds a
// slot (for the length of one period's copy at most).
//
// Start rule: a freshly queued input buffer and a freshly written output buffer begin in the
// same callback, on its first frame, once recording is started and the output released. So in
// a duplex stream the recording lags the playback by exactly the stream's round-trip latency.
// A fresh buffer alone begins as soon as its own direction runs.
class CaptureCore {
 public:
  using Handler = std::shared_ptr<const WaveAudio::InputDoneHandler>;

  explicit CaptureCore(Application& app) : app_(app) {}
  CaptureCore(const CaptureCore&) = delete;
  CaptureCore& operator=(const CaptureCore&) = delete;

  // --- UI thread ---

  // Queues `frames` frames of `channels` 16-bit samples at header.data; kStillQueued while
  // another input buffer is in flight. Clears the capture error.
  WaveResult QueueInput(WaveHeader& header, std::uint32_t frames, std::uint16_t channels,
                        Handler handler);
  // Takes the queued buffer back and posts its notification; false when none was queued.
  bool ReclaimInput();
  bool InputInFlight(const WaveHeader& header) const;
  void SetInputStarted(bool started) { inputStarted_.store(started, std::memory_order_release); }
  // The input device hands on memory it never wrote: record silence from it instead.
  void SetInputSilent(bool silent) { inputSilent_.store(silent, std::memory_order_release); }
  // The first error seen while the buffer last queued was recorded (0 for none); clears it.
  WaveResult TakeCaptureError() { return captureError_.exchange(kWaveOk); }

  // Plays `frames` frames of `channels` samples `plays` times; kStillQueued while another
  // output buffer is in flight.
  WaveResult QueueOutput(const WaveHeader& header, std::uint32_t frames, std::uint16_t channels,
                         std::uint32_t plays);
  // Forgets the written buffer; the callback no longer reads it when this returns.
  void ResetOutput();
  bool OutputInFlight(const WaveHeader& header) const;
  void SetOutputPaused(bool paused) { outputPaused_.store(paused, std::memory_order_release); }

  // A stream carrying the input is running under this generation (0: none).
  void SetLiveGeneration(std::uint32_t generation) { liveGeneration_.store(generation); }
  // The live input stream stopped calling back during a capture.
  bool Lost() const;

  // --- delivery thread ---

  // Posts the notification of a filled buffer; false when none was filled.
  bool DeliverFull() { return HandBack(kFull); }
  // Whether a started capture waits on the input stream, and how often it called back.
  bool InputWaiting() const;
  std::uint64_t InputBeats() const { return inputBeats_.load(std::memory_order_relaxed); }
  std::uint32_t LiveGeneration() const { return liveGeneration_.load(); }
  // Marks the generation lost and hands a waiting buffer back with kDeviceLost.
  void DeclareLost(std::uint32_t generation);
  // Woken by a callback that filled a buffer.
  std::counting_semaphore<>& wake() { return wake_; }

  // --- audio callbacks; Sample is std::int16_t or float (±1.0 full scale) ---

  // Buffers are interleaved; the input's channels are those of the queued buffer, the
  // output's those given (the stream's), which a written buffer must match.
  template <typename Sample>
  void ProcessDuplex(const Sample* in, Sample* out, std::size_t frames,
                     std::size_t outputChannels, bool inputOverflow, bool outputUnderflow);
  // For two streams: the output's fresh buffer then waits until recording has begun.
  template <typename Sample>
  void ProcessInput(const Sample* in, std::size_t frames, bool inputOverflow);
  template <typename Sample>
  void ProcessOutput(Sample* out, std::size_t frames, std::size_t outputChannels,
                     bool outputUnderflow);

 private:
  enum SlotState : int { kEmpty, kQueued, kBusy, kFull, kHandingBack };
  enum InputPhase : int { kIdle, kPending, kCapturing };

  struct InputSlot {
    WaveHeader* header = nullptr;
    std::int16_t* samples = nullptr;
    std::uint32_t frames = 0;
    std::uint32_t filled = 0;
    std::uint16_t channels = 1;
    Handler handler;
  };
  struct OutputSlot {
    const WaveHeader* header = nullptr;
    const std::int16_t* samples = nullptr;
    std::uint32_t frames = 0;
    std::uint32_t position = 0;
    std::uint32_t playsLeft = 0;
    std::uint16_t channels = 1;
    bool begun = false;
  };

  static bool Claim(std::atomic<int>& state);
  bool HandBack(int from);
  void Latch(WaveResult error);
  // Returns true when the buffer is full.
  template <typename Sample>
  bool Record(const Sample* in, std::size_t frames, bool inputOverflow, bool outputUnderflow);
  // Writes silence where nothing plays.
  template <typename Sample>
  void Play(Sample* out, std::size_t frames, std::size_t channels, bool play);
  void ReleaseInput(bool full);
  void ReleaseOutput();

  Application& app_;
  std::counting_semaphore<> wake_{0};

  std::atomic<int> inState_{kEmpty};
  std::atomic<int> outState_{kEmpty};
  std::atomic<int> inputPhase_{kIdle};
  std::atomic<bool> inputStarted_{false};
  std::atomic<bool> inputSilent_{false};
  std::atomic<bool> outputPaused_{false};
  std::atomic<WaveResult> captureError_{kWaveOk};
  std::atomic<std::uint64_t> inputBeats_{0};
  std::atomic<std::uint32_t> liveGeneration_{0};
  std::atomic<std::uint32_t> lostGeneration_{0};

  InputSlot in_;    // owned by whoever moved inState_ away from kQueued; the UI when kEmpty
  OutputSlot out_;  // likewise with outState_
};

}  // namespace quarvel::platform::capture
