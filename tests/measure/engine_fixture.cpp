/*
 * Drives the engine on the fake sound card: Wire turns the played block into a delayed, scaled
 * recording through Out and Recording, and Complete hands it to the queued capture and pumps the
 * notification.
 */
#include "tests/measure/engine_fixture.h"

#include <cmath>

namespace quarvel::testing {

void EngineTest::Open() {
  engine.PrepareMeasurement();
  ASSERT_TRUE(engine.RunState().DevicesOpen);
  Forget();
}

void EngineTest::Forget() {
  audio.ClearCalls();
  host.events.clear();
  dialogs.shownMessages.clear();
}

std::int32_t EngineTest::Out(std::ptrdiff_t t) const {
  const auto samples = audio.OutputSamples();
  if (t < 0 || t >= static_cast<std::ptrdiff_t>(samples.size())) return 0;
  return samples[static_cast<std::size_t>(t)];
}

std::vector<std::int16_t> EngineTest::Recording(const Channel& measurement, const Channel& reference) const {
  const platform::WaveHeader* queued = audio.queuedInput();
  EXPECT_NE(queued, nullptr);
  if (queued == nullptr) return {};
  const std::size_t samples = queued->bufferLength / 2;
  const bool stereo = audio.inputFormat().channels == 2;
  std::vector<std::int16_t> recording(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    // Stereo samples are interleaved, left first: index 6 is the left sample of frame 3 and index
    // 7 the right one, while in mono index 7 is frame 7.
    const auto frame = static_cast<std::ptrdiff_t>(stereo ? i / 2 : i);
    const bool left = stereo && i % 2 == 0;
    recording[i] = static_cast<std::int16_t>(left ? reference(frame) : measurement(frame));
  }
  return recording;
}

std::vector<std::int16_t> EngineTest::Wire(std::ptrdiff_t latency, double gain) const {
  const Channel heard = [this, latency, gain](std::ptrdiff_t j) {
    return static_cast<std::int32_t>(std::lround(gain * Out(j - latency)));
  };
  return Recording(heard, heard);
}

void EngineTest::Complete(const std::vector<std::int16_t>& recording) {
  ASSERT_TRUE(audio.CompleteCapture(recording));
  app.RunUntilIdle();
}

FakeTimer& EngineTest::Fake(const platform::Timer& timer) const {
  // Matches by address. Without a match the test is marked failed, and the first timer is returned
  // only because a reference is needed, so one has to exist.
  for (FakeTimer* fake : app.timers()) {
    if (fake == &timer) return *fake;
  }
  ADD_FAILURE() << "timer not made by the fake application";
  return *app.timers().front();
}

}  // namespace quarvel::testing
