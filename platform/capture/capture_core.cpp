/*
 * Moves samples between the audio callbacks and the one recording and one playback buffer that may
 * be in flight. Each slot is guarded by its atomic state: queueing fills the slot and then
 * publishes it, a callback claims it, copies one period and releases it, and a full recording goes
 * through HandBack, which posts the notification to the UI thread. The sample position in a slot
 * may be changed only by the side that owns it at that moment. The input phase links the two
 * callbacks when input and output run as separate streams.
 */
#include "platform/capture/capture_core.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <type_traits>

#include "platform/capture/capture_codes.h"

namespace quarvel::platform::capture {
namespace {

// Float samples are k / 32768 for a 16-bit k both ways, so a loop through a float host is
// lossless (PortAudio's own conversion scales by 32767 and truncates, one step off).
inline std::int16_t ToPcm(std::int16_t sample) { return sample; }
inline std::int16_t ToPcm(float sample) {
  if (std::isnan(sample)) return 0;
  const float scaled = std::clamp(sample * 32768.0f, -32768.0f, 32767.0f);
  return static_cast<std::int16_t>(std::lrint(scaled));
}

template <typename Sample>
Sample FromPcm(std::int16_t sample) {
  if constexpr (std::is_same_v<Sample, float>) {
    return static_cast<float>(sample) / 32768.0f;
  } else {
    return sample;
  }
}

}  // namespace

// Succeeds only from kQueued and does not retry, so a callback never waits for the slot. The
// acquire pairs with the release store that published the slot's fields.
bool CaptureCore::Claim(std::atomic<int>& state) {
  int expected = kQueued;
  return state.compare_exchange_strong(expected, kBusy, std::memory_order_acquire,
                                       std::memory_order_relaxed);
}

// Writes only over kWaveOk, so later errors leave the first one in place.
void CaptureCore::Latch(WaveResult error) {
  WaveResult none = kWaveOk;
  captureError_.compare_exchange_strong(none, error);
}

WaveResult CaptureCore::QueueInput(WaveHeader& header, std::uint32_t frames,
                                   std::uint16_t channels, Handler handler) {
  if (inState_.load(std::memory_order_acquire) != kEmpty) return kStillQueued;
  in_.header = &header;
  in_.samples = reinterpret_cast<std::int16_t*>(header.data);
  in_.frames = frames;
  in_.filled = 0;
  in_.channels = channels;
  in_.handler = std::move(handler);
  header.bytesRecorded = 0;
  header.flags &= ~kWaveHeaderDone;
  captureError_.store(kWaveOk);
  inputPhase_.store(kPending, std::memory_order_release);
  // Published last: once a callback can claim the slot, its fields, the cleared error and the
  // pending phase must all be in place.
  inState_.store(kQueued, std::memory_order_release);
  return kWaveOk;
}

// The exchange lets just one of the UI thread and the delivery thread take the buffer; the other
// gets false and posts nothing, so no buffer is notified twice.
bool CaptureCore::HandBack(int from) {
  int expected = from;
  if (!inState_.compare_exchange_strong(expected, kHandingBack, std::memory_order_acquire,
                                        std::memory_order_relaxed)) {
    return false;
  }
  inputPhase_.store(kIdle, std::memory_order_release);
  WaveHeader* header = in_.header;
  // A buffer taken back early reports only what was recorded: 480 stereo frames give 480 * 2 * 2 =
  // 1920 bytes.
  header->bytesRecorded = in_.filled * in_.channels * static_cast<std::uint32_t>(sizeof(std::int16_t));
  header->flags |= kWaveHeaderDone;
  Handler handler = std::move(in_.handler);
  // From here the UI thread may queue the next buffer, so header and handler were taken out of the
  // slot beforehand.
  inState_.store(kEmpty, std::memory_order_release);
  app_.Post([handler, header] {
    if (handler && *handler) (*handler)(*header);
  });
  return true;
}

bool CaptureCore::ReclaimInput() {
  for (;;) {
    const int state = inState_.load(std::memory_order_acquire);
    if (state == kEmpty) return false;
    if ((state == kQueued || state == kFull) && HandBack(state)) return true;
    // A callback is copying into the buffer, or the delivery thread is handing it back.
    if (state == kBusy || state == kHandingBack) std::this_thread::yield();
  }
}

bool CaptureCore::InputInFlight(const WaveHeader& header) const {
  return inState_.load(std::memory_order_acquire) != kEmpty && in_.header == &header;
}

WaveResult CaptureCore::QueueOutput(const WaveHeader& header, std::uint32_t frames,
                                    std::uint16_t channels, std::uint32_t plays) {
  if (outState_.load(std::memory_order_acquire) != kEmpty) return kStillQueued;
  out_.header = &header;
  out_.samples = reinterpret_cast<const std::int16_t*>(header.data);
  out_.frames = frames;
  out_.position = 0;
  out_.playsLeft = std::max<std::uint32_t>(plays, 1);
  out_.channels = channels;
  out_.begun = false;
  outState_.store(kQueued, std::memory_order_release);
  return kWaveOk;
}

void CaptureCore::ResetOutput() {
  for (;;) {
    int state = outState_.load(std::memory_order_acquire);
    if (state == kEmpty) return;
    if (state == kQueued &&
        outState_.compare_exchange_strong(state, kEmpty, std::memory_order_acq_rel)) {
      return;
    }
    if (state == kBusy) std::this_thread::yield();
  }
}

bool CaptureCore::OutputInFlight(const WaveHeader& header) const {
  return outState_.load(std::memory_order_acquire) != kEmpty && out_.header == &header;
}

bool CaptureCore::Lost() const {
  const std::uint32_t live = liveGeneration_.load();
  // Compared by generation, so a loss declared for an earlier stream does not count against one
  // with a new generation.
  return live != 0 && lostGeneration_.load() == live;
}

bool CaptureCore::InputWaiting() const {
  const int state = inState_.load(std::memory_order_acquire);
  return inputStarted_.load(std::memory_order_acquire) && (state == kQueued || state == kBusy);
}

void CaptureCore::DeclareLost(std::uint32_t generation) {
  lostGeneration_.store(generation);
  // Stored rather than latched, so it replaces an overflow noted earlier, and before HandBack, so
  // the handler already finds it.
  captureError_.store(kDeviceLost);
  HandBack(kQueued);
}

template <typename Sample>
bool CaptureCore::Record(const Sample* in, std::size_t frames, bool inputOverflow,
                         bool outputUnderflow) {
  // Frames beyond the end of the buffer are dropped: with 900 of 1000 filled, a period of 256
  // contributes 100.
  const std::size_t count = std::min<std::size_t>(frames, in_.frames - in_.filled);
  std::int16_t* target = in_.samples + static_cast<std::size_t>(in_.filled) * in_.channels;
  if (inputSilent_.load(std::memory_order_acquire)) {
    std::fill(target, target + count * in_.channels, std::int16_t{0});
  } else {
    for (std::size_t i = 0; i < count * in_.channels; ++i) target[i] = ToPcm(in[i]);
  }
  if (in_.filled == 0) inputPhase_.store(kCapturing, std::memory_order_release);
  in_.filled += static_cast<std::uint32_t>(count);
  if (inputOverflow) {
    Latch(kInputOverflow);
  } else if (outputUnderflow) {
    Latch(kOutputUnderflow);
  }
  const bool full = in_.filled == in_.frames;
  // Ends the capture phase at the last frame, so that an underflow in a separate output stream is
  // no longer charged to it.
  if (full) inputPhase_.store(kIdle, std::memory_order_release);
  return full;
}

template <typename Sample>
void CaptureCore::Play(Sample* out, std::size_t frames, std::size_t channels, bool play) {
  std::size_t done = 0;
  // Several plays can fit into one period: a 100-frame buffer played twice fills 200 of 256
  // frames, and the fill below silences the other 56.
  while (play && done < frames && out_.playsLeft > 0) {
    const std::size_t count = std::min<std::size_t>(frames - done, out_.frames - out_.position);
    const std::int16_t* source = out_.samples + static_cast<std::size_t>(out_.position) * channels;
    Sample* target = out + done * channels;
    for (std::size_t i = 0; i < count * channels; ++i) target[i] = FromPcm<Sample>(source[i]);
    out_.position += static_cast<std::uint32_t>(count);
    out_.begun = true;
    done += count;
    if (out_.position == out_.frames) {
      out_.position = 0;
      --out_.playsLeft;
    }
  }
  std::fill(out + done * channels, out + frames * channels, Sample{0});
}

void CaptureCore::ReleaseInput(bool full) {
  inState_.store(full ? kFull : kQueued, std::memory_order_release);
  // The state is stored first, so the woken delivery thread finds kFull.
  if (full) wake_.release();
}

void CaptureCore::ReleaseOutput() {
  outState_.store(out_.playsLeft == 0 ? kEmpty : kQueued, std::memory_order_release);
}

template <typename Sample>
void CaptureCore::ProcessDuplex(const Sample* in, Sample* out, std::size_t frames,
                                std::size_t outputChannels, bool inputOverflow,
                                bool outputUnderflow) {
  inputBeats_.fetch_add(1, std::memory_order_relaxed);
  const bool haveIn = Claim(inState_);
  const bool haveOut = Claim(outState_);
  bool record = haveIn && in != nullptr && inputStarted_.load(std::memory_order_acquire);
  bool play = haveOut && !outputPaused_.load(std::memory_order_acquire);
  // Two fresh buffers start together or not at all: if recording is started but the output still
  // paused, both wait. Once either has begun, each follows its own switch.
  if (haveIn && in_.filled == 0 && haveOut && !out_.begun) record = play = record && play;
  if (haveIn) {
    const bool full = record && Record(in, frames, inputOverflow, outputUnderflow && play);
    ReleaseInput(full);
  }
  Play(out, frames, outputChannels, play);
  if (haveOut) ReleaseOutput();
}

template <typename Sample>
void CaptureCore::ProcessInput(const Sample* in, std::size_t frames, bool inputOverflow) {
  inputBeats_.fetch_add(1, std::memory_order_relaxed);
  if (!Claim(inState_)) return;
  const bool record = in != nullptr && inputStarted_.load(std::memory_order_acquire);
  ReleaseInput(record && Record(in, frames, inputOverflow, false));
}

template <typename Sample>
void CaptureCore::ProcessOutput(Sample* out, std::size_t frames, std::size_t outputChannels,
                                bool outputUnderflow) {
  const bool haveOut = Claim(outState_);
  bool play = haveOut && !outputPaused_.load(std::memory_order_acquire);
  const int phase = inputPhase_.load(std::memory_order_acquire);
  // A fresh output buffer waits while a queued recording has no frame yet; one that has begun
  // plays on.
  if (play && !out_.begun && phase == kPending) play = false;
  if (play && outputUnderflow && phase == kCapturing) Latch(kOutputUnderflow);
  Play(out, frames, outputChannels, play);
  if (haveOut) ReleaseOutput();
}

// The templates are defined here, so other sources can link only against these instantiations for
// 16-bit and float samples.
template void CaptureCore::ProcessDuplex(const std::int16_t*, std::int16_t*, std::size_t,
                                         std::size_t, bool, bool);
template void CaptureCore::ProcessDuplex(const float*, float*, std::size_t, std::size_t, bool,
                                         bool);
template void CaptureCore::ProcessInput(const std::int16_t*, std::size_t, bool);
template void CaptureCore::ProcessInput(const float*, std::size_t, bool);
template void CaptureCore::ProcessOutput(std::int16_t*, std::size_t, std::size_t, bool);
template void CaptureCore::ProcessOutput(float*, std::size_t, std::size_t, bool);

}  // namespace quarvel::platform::capture
