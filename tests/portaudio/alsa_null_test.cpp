// An ALSA PCM of type null: alsa-lib's capture reports its frames as read without writing
// them, so PortAudio hands on whatever its buffer held. The backend records silence from it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/portaudio/alsa_null_pcm.h"
#include "platform/capture/capture_core.h"
#include "platform/portaudio/portaudio_float_capture.h"
#include "platform/portaudio/portaudio_wave_audio.h"
#include "tests/cli/cli_run.h"
#include "tests/support/fake_application.h"
#include "tests/support/temp_dir.h"

namespace quarvel::platform::portaudio {
namespace {

using capture::CaptureCore;
using platform::FloatCaptureResult;
using testing::FakeApplication;

TEST(AlsaNullPcm, OnlyAPcmOfTypeNullCounts) {
  const std::string config = R"(
pcm.nothing { type null }
pcm.card { type hw card 0 }
pcm.plugged { type plug slave.pcm "nothing" }
pcm.!default { type null }
)";
  struct Case {
    const char* name;
    bool null;
  };
  const Case cases[] = {{"nothing", true},  {"default", true},  {"card", false},
                        {"plugged", false}, {"missing", false}, {"HDA Intel PCH: ALC269 Analog (hw:0,0)", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AlsaPcmIsNullIn(config, c.name), c.null);
  }
  EXPECT_FALSE(AlsaPcmIsNullIn("pcm.broken { type", "broken"));
}

TEST(AlsaNullPcm, ASilentInputRecordsZerosWhateverTheCallbackHandsOn) {
  FakeApplication app;
  CaptureCore core(app);
  std::vector<std::int16_t> record(512, 0x1234);
  WaveHeader header;
  header.data = reinterpret_cast<std::uint8_t*>(record.data());
  header.bufferLength = static_cast<std::uint32_t>(record.size() * 2);
  core.SetInputSilent(true);
  ASSERT_EQ(core.QueueInput(header, 256, 2, nullptr), kWaveOk);
  core.SetInputStarted(true);
  const std::vector<std::int16_t> garbage(2 * 128, 0x7F7F);
  core.ProcessInput(garbage.data(), 128, false);
  core.ProcessInput(garbage.data(), 128, false);
  EXPECT_TRUE(core.DeliverFull());
  for (std::size_t i = 0; i < record.size(); ++i) ASSERT_EQ(record[i], 0) << i;
}

// The null PCM as the only ALSA configuration of this process (ALSA reads it once), after
// the heap held loud samples that PortAudio's buffers may be carved from next.
void UseTheNullPcm(const testing::TempDir& dir) {
  std::ofstream(dir / "asound.conf") << "pcm.quarvelnull { type null }\npcm.default { type null }\n";
  ASSERT_EQ(setenv("ALSA_CONFIG_PATH", (dir / "asound.conf").c_str(), 1), 0);
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 2000; ++i) {
    const std::size_t size = std::size_t{64} << (i % 12);
    blocks.emplace_back(new char[size]);
    std::memset(blocks.back().get(), 0x7F, size);
  }
}

// Through PortAudio on a null PCM after the heap held loud samples: the recording is silent.
TEST(AlsaNullPcm, ACaptureOnTheNullDeviceIsSilent) {
  testing::TempDir dir;
  UseTheNullPcm(dir);
  FakeApplication app;
  PortAudioWaveAudio audio(app);
  unsigned device = audio.InputDeviceCount();
  for (unsigned d = 0; d < audio.InputDeviceCount(); ++d) {
    if (audio.InputDeviceName(d) == "ALSA: quarvelnull") device = d;
  }
  ASSERT_LT(device, audio.InputDeviceCount()) << "the null PCM is not listed";
  for (const std::uint16_t channels : {std::uint16_t{1}, std::uint16_t{2}}) {
    SCOPED_TRACE(channels);
    std::vector<std::int16_t> record(8192 * channels, 0x1234);
    std::vector<std::int16_t> play(8192, 1000);
    WaveHeader in;
    in.data = reinterpret_cast<std::uint8_t*>(record.data());
    in.bufferLength = static_cast<std::uint32_t>(record.size() * 2);
    WaveHeader out;
    out.data = reinterpret_cast<std::uint8_t*>(play.data());
    out.bufferLength = static_cast<std::uint32_t>(play.size() * 2);
    int notifications = 0;
    std::uint32_t bytes = 0;
    ASSERT_EQ(audio.OpenInput(device, Pcm16Format(channels, 44100),
                              [&](WaveHeader& h) {
                                ++notifications;
                                bytes = h.bytesRecorded;
                              }),
              kWaveOk);
    ASSERT_EQ(audio.OpenOutput(device, Pcm16Format(1, 44100)), kWaveOk);
    ASSERT_EQ(audio.PrepareOutputHeader(out), kWaveOk);
    ASSERT_EQ(audio.PrepareInputHeader(in), kWaveOk);
    ASSERT_EQ(audio.AddInputBuffer(in), kWaveOk);
    ASSERT_EQ(audio.WriteOutput(out), kWaveOk);
    ASSERT_EQ(audio.PauseOutput(), kWaveOk);
    ASSERT_EQ(audio.StartInput(), kWaveOk);
    ASSERT_EQ(audio.RestartOutput(), kWaveOk);
    // Deadline only as a failure guard: the null device runs as fast as it is called.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (notifications == 0 && std::chrono::steady_clock::now() < deadline) {
      app.RunUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(notifications, 1);
    EXPECT_EQ(bytes, in.bufferLength);
    std::size_t loud = 0;
    for (const std::int16_t s : record) loud += s != 0;
    EXPECT_EQ(loud, 0u);
    EXPECT_EQ(audio.StopInput(), kWaveOk);
    EXPECT_EQ(audio.UnprepareInputHeader(in), kWaveOk);
    EXPECT_EQ(audio.UnprepareOutputHeader(out), kWaveOk);
    EXPECT_EQ(audio.CloseInput(), kWaveOk);
    EXPECT_EQ(audio.CloseOutput(), kWaveOk);
  }
}

// The float capture on the same device, at every rate the sweep offers: silence, not the
// memory the device never wrote.
TEST(AlsaNullPcm, AFloatCaptureOnTheNullDeviceIsSilentAtEveryRate) {
  testing::TempDir dir;
  UseTheNullPcm(dir);
  FakeApplication app;
  PortAudioWaveAudio audio(app);
  std::string error;
  const auto capture = PortAudioFloatCapture::Open(app, "ALSA: quarvelnull", "ALSA: quarvelnull", error);
  ASSERT_NE(capture, nullptr) << error;
  for (const std::uint32_t rate : {44100u, 48000u, 88200u, 96000u, 176400u, 192000u}) {
    SCOPED_TRACE(rate);
    EXPECT_TRUE(capture->SupportsFloatRate(rate));
    std::optional<FloatCaptureResult> result;
    ASSERT_EQ(capture->StartFloatCapture(rate, std::vector<float>(8192, 0.5f), 16384,
                                         [&](FloatCaptureResult r) { result = std::move(r); }),
              "");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!result && std::chrono::steady_clock::now() < deadline) {
      app.RunUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(result);
    ASSERT_EQ(result->error, "");
    ASSERT_EQ(result->recording.right.size(), 16384u);
    std::size_t loud = 0;
    for (const auto* channel : {&result->recording.left, &result->recording.right}) {
      for (const float v : *channel) loud += v != 0.0f;
    }
    EXPECT_EQ(loud, 0u);
  }
}

// quarvel-cli sweep picks the sound card by its listed name and fails on what it recorded,
// with nothing written.
TEST(AlsaNullPcm, QuarvelCliSweepsOnTheSoundCardAndFindsNothingRecorded) {
  testing::TempDir dir;
  UseTheNullPcm(dir);
  const auto r = testing::RunCli(dir, {"sweep", "--input", "ALSA: quarvelnull", "--output", "ALSA: quarvelnull",
                                       "--rate", "96000", "--length", "1", "--wav-float", "ir.wav"});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_EQ(r.err, "quarvel-cli: input level not high enough; check the connections\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "ir.wav"));
}

}  // namespace
}  // namespace quarvel::platform::portaudio
