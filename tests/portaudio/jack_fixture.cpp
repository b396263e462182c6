/*
 * Builds what each JACK test works with: a PortAudio backend, a patchbay client and the positions
 * of the JACK system devices in the backend's lists. SetUp has to run first, because the other
 * helpers use what it creates. WireOutputTo then replaces the port connections, and PumpUntil runs
 * the application while the handler from CountingHandler updates the fixture's counters.
 */
#include "tests/portaudio/jack_fixture.h"

#include <chrono>

#include "tests/support/pump_until.h"

namespace quarvel::testing {

platform::WaveFormat Pcm16(std::uint16_t channels, std::uint32_t rate) {
  return platform::Pcm16Format(channels, rate);
}

SampleBuffer::SampleBuffer(std::size_t count) : samples(count) {
  header.data = reinterpret_cast<std::uint8_t*>(samples.data());
  header.bufferLength = static_cast<std::uint32_t>(count * sizeof(std::int16_t));
}

void JackBackendTest::SetUp() {
  // The server comes first: starting it sets JACK_DEFAULT_SERVER, by which the backend and the
  // patchbay find it.
  ASSERT_TRUE(SuiteJackServer().error().empty()) << SuiteJackServer().error();
  audio_ = std::make_unique<platform::portaudio::PortAudioWaveAudio>(app_);
  patchbay_ = std::make_unique<JackPatchbay>();
  ASSERT_TRUE(patchbay_->ok());
  const auto find = [](unsigned count, auto name) {
    for (unsigned device = 0; device < count; ++device) {
      if (name(device) == kJackSystemDevice) return device;
    }
    // The count itself means "not found", which the ASSERT_LT checks below turn into a failure.
    return count;
  };
  jackInput_ = find(audio_->InputDeviceCount(), [&](unsigned d) { return audio_->InputDeviceName(d); });
  jackOutput_ = find(audio_->OutputDeviceCount(), [&](unsigned d) { return audio_->OutputDeviceName(d); });
  ASSERT_LT(jackInput_, audio_->InputDeviceCount()) << "no JACK input device listed";
  ASSERT_LT(jackOutput_, audio_->OutputDeviceCount()) << "no JACK output device listed";
}

void JackBackendTest::TearDown() {
  audio_.reset();
  patchbay_.reset();
  app_.RunUntilIdle();
}

void JackBackendTest::WireOutputTo(std::initializer_list<int> inputs) {
  const auto outs = patchbay_->Ports("Quarvel", true);
  const auto ins = patchbay_->Ports("Quarvel", false);
  ASSERT_FALSE(outs.empty());
  for (const auto& port : outs) patchbay_->DisconnectAll(port);
  for (const auto& port : ins) patchbay_->DisconnectAll(port);
  for (const int input : inputs) {
    ASSERT_LT(static_cast<std::size_t>(input), ins.size());
    // Only the first output port is a source: {0, 1} feeds outs[0] to both ins[0] and ins[1].
    ASSERT_TRUE(patchbay_->Connect(outs[0], ins[static_cast<std::size_t>(input)]));
  }
  ASSERT_TRUE(patchbay_->Settle());
}

bool JackBackendTest::PumpUntil(const std::function<bool()>& done) {
  return testing::PumpUntil(app_, done, std::chrono::seconds(30));
}

platform::WaveAudio::InputDoneHandler JackBackendTest::CountingHandler() {
  return [this](platform::WaveHeader& header) {
    ++notifications_;
    lastBytes_ = header.bytesRecorded;
  };
}

}  // namespace quarvel::testing
