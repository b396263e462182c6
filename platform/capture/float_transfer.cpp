/*
 * One capture passes between two threads through the atomic `state_`: Queue fills the buffers and
 * publishes kQueued, Process claims them with kBusy and publishes kRunning or kFull, and
 * TakeFinished or Cancel returns to kEmpty through Release. The buffers and `position_` are plain
 * members, so they may be touched only by the side that `state_` gives them to.
 */
#include "platform/capture/float_transfer.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/capture/capture_codes.h"

namespace quarvel::platform::capture {

bool FloatTransfer::Queue(std::vector<float> play, std::size_t frames) {
  if (state_.load(std::memory_order_acquire) != kEmpty) return false;
  play_ = std::move(play);
  recording_.left.assign(frames, 0.0f);
  recording_.right.assign(frames, 0.0f);
  position_ = 0;
  lost_.store(false, std::memory_order_release);
  xrun_.store(false, std::memory_order_release);
  // Comes last, because this store hands the buffers to the callback.
  state_.store(kQueued, std::memory_order_release);
  return true;
}

bool FloatTransfer::Release() {
  for (;;) {
    int state = state_.load(std::memory_order_acquire);
    if (state == kEmpty) return false;
    // kBusy lasts for one callback's copy, so yielding is enough; emptying the state now would
    // pull the buffers from under it.
    if (state == kBusy) {
      std::this_thread::yield();
      continue;
    }
    // A failed exchange, spurious or because a callback just claimed the capture, reads the state
    // afresh.
    if (state_.compare_exchange_weak(state, kEmpty, std::memory_order_acq_rel)) return true;
  }
}

void FloatTransfer::Cancel() {
  if (Release()) play_.clear();
}

std::optional<FloatCaptureResult> FloatTransfer::TakeFinished() {
  const int state = state_.load(std::memory_order_acquire);
  const bool lost = lost_.load(std::memory_order_acquire);
  // A loss also ends a capture that is queued or half recorded, since no further callback may come
  // to fill it.
  if (state != kFull && !(lost && state != kEmpty)) return std::nullopt;
  if (!Release()) return std::nullopt;
  FloatCaptureResult result;
  if (lost) {
    result.error = SharedCodeText(kDeviceLost);
  } else if (xrun_.load(std::memory_order_acquire)) {
    // A recording with a gap is no measurement: it goes back as a failure, never in part.
    result.error = SharedCodeText(kInputOverflow);
  } else {
    result.recording = std::move(recording_);
  }
  recording_ = {};
  play_.clear();
  return result;
}

void FloatTransfer::DeclareLost() {
  lost_.store(true, std::memory_order_release);
  wake_.release();
}

void FloatTransfer::Process(const float* left, const float* right, float* out, std::size_t frames, bool xrun) {
  beats_.fetch_add(1, std::memory_order_relaxed);
  int state = state_.load(std::memory_order_acquire);
  // A Release between the load and the exchange makes the exchange fail, and the buffers stay
  // untouched.
  if ((state != kQueued && state != kRunning) ||
      !state_.compare_exchange_strong(state, kBusy, std::memory_order_acquire, std::memory_order_relaxed)) {
    return;
  }
  // Only what happens while the capture runs spoils it.
  if (state == kRunning && xrun) xrun_.store(true, std::memory_order_release);
  // For 1000 frames in blocks of 256, the fourth call starts at 768 and takes min(256, 232) = 232.
  const std::size_t count = std::min(frames, recording_.left.size() - position_);
  for (std::size_t i = 0; i < count; ++i) {
    recording_.left[position_ + i] = left != nullptr ? left[i] : 0.0f;
    recording_.right[position_ + i] = right != nullptr ? right[i] : 0.0f;
    if (position_ + i < play_.size()) out[i] += play_[position_ + i];
  }
  position_ += count;
  const bool full = position_ == recording_.left.size();
  state_.store(full ? kFull : kRunning, std::memory_order_release);
  // Follows the store, so that the woken thread finds kFull.
  if (full) wake_.release();
}

}  // namespace quarvel::platform::capture
