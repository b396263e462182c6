#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/portaudio/portaudio_wave_audio.h"
#include "tests/portaudio/jack_clients.h"
#include "tests/portaudio/jack_environment.h"
#include "tests/support/fake_application.h"

namespace quarvel::testing {

inline constexpr char kJackSystemDevice[] = "JACK Audio Connection Kit: system";

// 16-bit PCM as the wave interface describes it.
platform::WaveFormat Pcm16(std::uint16_t channels, std::uint32_t rate = 48000);

// A buffer with its header; the header points at the buffer's own samples.
struct SampleBuffer {
  explicit SampleBuffer(std::size_t samples);
  SampleBuffer(const SampleBuffer&) = delete;
  SampleBuffer& operator=(const SampleBuffer&) = delete;
  std::vector<std::int16_t> samples;
  platform::WaveHeader header;
};

// A PortAudio backend on the suite's JACK server, and the test's patchbay.
class JackBackendTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // PortAudio connects our ports to the system ports at each stream start: remove that, and
  // feed our first output to our inputs `inputs` (0-based). Call after both opens.
  void WireOutputTo(std::initializer_list<int> inputs);
  // Pumps the application until `done` holds; false after 30 seconds (a hang, not a speed
  // check).
  bool PumpUntil(const std::function<bool()>& done);
  // The handler counts notifications and keeps the last header's byte count.
  platform::WaveAudio::InputDoneHandler CountingHandler();

  FakeApplication app_;
  std::unique_ptr<platform::portaudio::PortAudioWaveAudio> audio_;
  std::unique_ptr<JackPatchbay> patchbay_;
  unsigned jackInput_ = 0;
  unsigned jackOutput_ = 0;
  int notifications_ = 0;
  std::uint32_t lastBytes_ = 0;
};

}  // namespace quarvel::testing
