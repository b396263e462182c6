#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/float_capture.h"
#include "platform/simrig/dut_model.h"
#include "platform/simrig/rig_errors.h"
#include "platform/wave_audio.h"

namespace quarvel::platform::simrig {

// The calls a fault can be injected into.
enum class WaveCall {
  QueryInputFormat, OpenInput, OpenOutput, CloseInput, CloseOutput,
  PrepareInputHeader, UnprepareInputHeader, PrepareOutputHeader, UnprepareOutputHeader,
  AddInputBuffer, StartInput, StopInput, WriteOutput, PauseOutput, RestartOutput, ResetOutput,
  StartFloatCapture,  // refuses with the code's text
};

// `call` returns `code` and changes nothing: every time (occurrence 0) or only on its
// occurrence-th call, counted from 1 since the rig was made or last given options.
struct CallFault {
  WaveCall call = WaveCall::OpenInput;
  WaveResult code = kRigBadDevice;
  unsigned occurrence = 0;
};

// Real time: a capture's notification arrives its audio duration after it starts (the
// desktop program). Immediate: it arrives with the next pump of the event loop (tests, CLI).
enum class Pacing { RealTime, Immediate };

constexpr double kNoNoise = -std::numeric_limits<double>::infinity();

struct SimulatedRigOptions {
  DutModel model;  // the loudspeaker in a room unless told otherwise
  // a2, a3, … of the nonlinearity in front of the model (nonlinearity.h); empty for none.
  std::vector<double> nonlinear;
  // Round-trip latency of each capture in samples: the list is used in turn, capture after
  // capture, and a seeded uniform 0 … latencyJitter is added to each entry.
  std::vector<std::uint32_t> latencies{384};
  std::uint32_t latencyJitter = 128;
  // White noise on the measurement channel, RMS in dBFS re 32768; empty means the model's own
  // floor (the room's kRoomNoiseDbfs, none for the others), kNoNoise means none.
  std::optional<double> noiseDbfs;
  std::uint64_t seed = 1;  // noise and latency jitter
  Pacing pacing = Pacing::RealTime;
  std::vector<CallFault> faults;
  // Captures (counted from 1, every rendered input buffer and float capture) whose
  // notification is lost: the buffer is released inside the rig but never handed back.
  std::set<std::uint64_t> lostCaptures;
};

// The built-in device pair "Simulated rig": one input and one output device. The output is
// played through the device-under-test model into the measurement input, and wired straight
// back to the left input channel as the time-correction reference:
//   stereo input: left = output delayed by the latency, right = device under test;
//   mono input: the device under test.
// A capture starts once a prepared buffer is queued, the input is started and the output is
// not held paused; the rig looks at that state when the UI thread next runs its events, so
// WriteOutput, PauseOutput, StartInput, RestartOutput in one go start one capture with the
// playback on the recording's first frame plus the latency. Its recording is fixed when it
// starts. An output buffer without loop flags ends with the capture that plays it; a looped
// one keeps playing across input buffers, each continuing where the last stopped. Samples
// are rounded to nearest (ties to even) and clipped to −32768 … 32767.
// Takes PCM 16-bit at 8000 … 192000 Hz: input mono or stereo, output mono, one rate for both.
// As a FloatCapture it serves the same rates in double, rounded to float at its converter
// (float_render.h), with the same model, latencies, noise and pacing; one capture at a time.
// UI thread only; notifications come through `app.Post`. `app` must outlive the rig.
class SimulatedRig : public WaveAudio, public FloatCapture {
 public:
  static constexpr const char* kDeviceName = "Simulated rig";

  SimulatedRig(Application& app, SimulatedRigOptions options);
  ~SimulatedRig() override;
  SimulatedRig(const SimulatedRig&) = delete;
  SimulatedRig& operator=(const SimulatedRig&) = delete;

  // New options from the next capture on; restarts the fault counters and the seeded noise.
  void SetOptions(SimulatedRigOptions options);
  const SimulatedRigOptions& options() const;

  // Input buffers and float captures rendered so far (lost ones included), and the latency
  // of the last one.
  std::uint64_t CapturesRendered() const;
  std::uint32_t LastLatency() const;

  unsigned InputDeviceCount() override { return 1; }
  unsigned OutputDeviceCount() override { return 1; }
  std::string InputDeviceName(unsigned device) override;
  std::string OutputDeviceName(unsigned device) override;
  WaveResult QueryInputFormat(unsigned device, const WaveFormat& format) override;
  WaveResult OpenInput(unsigned device, const WaveFormat& format, InputDoneHandler onDone) override;
  WaveResult OpenOutput(unsigned device, const WaveFormat& format) override;
  WaveResult CloseInput() override;
  WaveResult CloseOutput() override;
  WaveResult PrepareInputHeader(WaveHeader& header) override;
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

  std::string FloatDeviceName() const override { return kDeviceName; }
  bool SupportsFloatRate(std::uint32_t sampleRate) const override;
  std::string StartFloatCapture(std::uint32_t sampleRate, std::vector<float> play, std::size_t frames,
                                std::function<void(FloatCaptureResult)> onDone) override;
  void CancelFloatCapture() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quarvel::platform::simrig
