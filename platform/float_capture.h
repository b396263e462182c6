#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quarvel::platform {

// Both input channels of one float capture, full scale ±1, frame 0 recorded as the played
// buffer's first sample went out (so a device's round trip shows as a lag in both).
struct FloatRecording {
  std::vector<float> left;   // the output's loopback: the time-correction reference
  std::vector<float> right;  // the measurement
};

// A finished capture: the recording, or what went wrong (a device lost, an xrun) and no
// recording.
struct FloatCaptureResult {
  FloatRecording recording;
  std::string error;  // empty on success
};

// A device pair that plays one float buffer and records two float input channels starting
// on the same frame: what the sweep path needs, narrow enough for JACK's float ports and
// PortAudio's paFloat32. UI thread only; the result comes back on it.
class FloatCapture {
 public:
  virtual ~FloatCapture() = default;

  virtual std::string FloatDeviceName() const = 0;
  virtual bool SupportsFloatRate(std::uint32_t sampleRate) const = 0;

  // Plays `play` (mono) from frame 0 and records `frames` ≥ play.size() frames of both
  // inputs at `sampleRate`; `onDone` runs once, posted to the UI thread. Returns an empty
  // text, or why the capture could not start (then `onDone` never runs).
  virtual std::string StartFloatCapture(std::uint32_t sampleRate, std::vector<float> play, std::size_t frames,
                                        std::function<void(FloatCaptureResult)> onDone) = 0;
  // Drops a capture in flight; its `onDone` never runs.
  virtual void CancelFloatCapture() = 0;
};

// A float capture as a program opens it for its chosen devices: the rig's own, or one it owns
// (JACK's, a sound card's); none, and why.
struct FloatDevices {
  std::unique_ptr<FloatCapture> owned;
  FloatCapture* capture = nullptr;  // null: `error` says why
  std::string error;
};

}  // namespace quarvel::platform
