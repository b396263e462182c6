#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <semaphore>
#include <vector>

#include "platform/float_capture.h"

namespace quarvel::platform::capture {

// One float capture between an audio callback and the thread that hands it on: a mono
// buffer to play and two inputs to record, both from the first frame of the first callback
// after Queue, so that the recording lags the playback by the stream's round trip. The
// callback never allocates, locks or blocks.
class FloatTransfer {
 public:
  // --- UI thread ---

  // False while another capture is in flight. Clears a loss declared before.
  bool Queue(std::vector<float> play, std::size_t frames);
  // Drops the capture in flight; the callback no longer touches it when this returns.
  void Cancel();

  // --- the thread that hands the capture on ---

  // The finished capture, or its failure (a loss, an xrun), once; nothing while it runs.
  std::optional<FloatCaptureResult> TakeFinished();
  bool InFlight() const { return state_.load(std::memory_order_acquire) != kEmpty; }
  std::uint64_t Beats() const { return beats_.load(std::memory_order_relaxed); }
  // Woken by the callback that filled the capture, and by a loss.
  std::counting_semaphore<>& wake() { return wake_; }

  // --- any thread, also a library's shutdown notification: a flag and a wake only ---
  void DeclareLost();

  // --- the audio callback: channel buffers of `frames` frames (null inputs: silence, for a
  // device that hands on memory it never wrote); adds the playback to `out` ---
  void Process(const float* left, const float* right, float* out, std::size_t frames, bool xrun);

 private:
  enum State : int { kEmpty, kQueued, kRunning, kBusy, kFull };

  // Moves the capture from a settled state to kEmpty; waits out a callback that holds it.
  bool Release();

  std::atomic<int> state_{kEmpty};
  std::atomic<bool> lost_{false};
  std::atomic<bool> xrun_{false};
  std::atomic<std::uint64_t> beats_{0};
  std::counting_semaphore<> wake_{0};
  // Owned by the callback while kQueued, kRunning or kBusy; by the UI thread while kEmpty.
  std::vector<float> play_;
  FloatRecording recording_;
  std::size_t position_ = 0;
};

}  // namespace quarvel::platform::capture
