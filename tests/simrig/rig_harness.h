#pragma once

#include <cstdint>
#include <vector>

#include "platform/simrig/simulated_rig.h"
#include "tests/support/fake_application.h"

namespace quarvel::testing {

platform::WaveFormat PcmFormat(std::uint16_t channels, std::uint32_t rate = 44100);

// A rig with both devices open and a header per direction prepared, driven the way the
// engine drives it; every notification is kept.
class RigHarness {
 public:
  explicit RigHarness(platform::simrig::SimulatedRigOptions options, std::uint16_t inputChannels = 2,
                      std::uint32_t rate = 44100);
  ~RigHarness();

  // Queue, write paused, start, release; pumps until the capture is handed back and returns
  // its frames (interleaved when stereo).
  std::vector<std::int16_t> Capture(const std::vector<std::int16_t>& output, std::uint32_t frames);
  // Sets the looped output and the level setup input going, then collects `buffers` input
  // buffers of `frames` frames, re-queueing each from its notification as the engine does.
  std::vector<std::int16_t> LoopCapture(const std::vector<std::int16_t>& output, std::uint32_t loops,
                                        std::uint32_t frames, int buffers);

  FakeApplication app;
  platform::simrig::SimulatedRig rig;
  std::uint16_t channels;
  std::vector<std::int16_t> recordBuffer;
  std::vector<std::int16_t> outputBuffer;
  platform::WaveHeader in;
  platform::WaveHeader out;
  std::vector<std::uint32_t> notifiedBytes;  // bytesRecorded of every notification

 private:
  void Open(std::uint32_t rate);
  void PrepareBuffers(std::uint32_t frames, const std::vector<std::int16_t>& output, std::uint32_t flags,
                      std::uint32_t loops);
  void Release();
  bool requeue_ = false;
  int wanted_ = 0;
  std::vector<std::int16_t> collected_;
};

// Left or right samples of an interleaved stereo recording.
std::vector<std::int16_t> Channel(const std::vector<std::int16_t>& stereo, int channel);

// Seeded random 16-bit samples within ±limit.
std::vector<std::int16_t> RandomSamples(std::size_t count, int limit, unsigned seed);

}  // namespace quarvel::testing
