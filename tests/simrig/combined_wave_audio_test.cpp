/*
 * Puts a fake backend and a simulated rig behind one CombinedWaveAudio and checks that it behaves
 * as a single device list. Device numbers run through the backends in order, and calls on an open
 * device go to the backend that owns it. Input and output must share a backend, so the tests try
 * both opening orders. The fake records the calls it gets and the rig really renders, which
 * together show where a call ended up.
 */
#include "platform/combined_wave_audio.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/simrig/simulated_rig.h"
#include "tests/simrig/rig_harness.h"
#include "tests/support/fake_wave_audio.h"

namespace quarvel::testing {
namespace {

using platform::CombinedWaveAudio;
using platform::kWaveOk;
using platform::WaveHeader;
using namespace platform::simrig;

class CombinedWaveAudioTest : public ::testing::Test {
 protected:
  CombinedWaveAudioTest() {
    auto fakeOwned = std::make_unique<FakeWaveAudio>(app);
    // The raw pointers are taken before ownership moves into the combined object. They let the
    // tests look behind it and stay valid as long as it lives.
    fake = fakeOwned.get();
    fake->inputNames = {"ALSA: A in", "ALSA: B in"};
    fake->outputNames = {"ALSA: A out"};
    SimulatedRigOptions options;
    options.model = DutModel::Wire();
    // With a fixed latency of 3 frames, a wire as the model and no noise or jitter, the recording
    // can be compared sample by sample.
    options.latencies = {3};
    options.latencyJitter = 0;
    options.noiseDbfs = kNoNoise;
    options.pacing = Pacing::Immediate;
    auto rigOwned = std::make_unique<SimulatedRig>(app, options);
    rig = rigOwned.get();
    std::vector<std::unique_ptr<platform::WaveAudio>> backends;
    backends.push_back(std::move(fakeOwned));
    backends.push_back(std::move(rigOwned));
    combined = std::make_unique<CombinedWaveAudio>(std::move(backends));
  }

  // Declared first so that it is destroyed last: both backends are built on it.
  FakeApplication app;
  FakeWaveAudio* fake = nullptr;
  SimulatedRig* rig = nullptr;
  std::unique_ptr<CombinedWaveAudio> combined;
};

TEST_F(CombinedWaveAudioTest, ListsTheBackendsInOrder) {
  ASSERT_EQ(combined->InputDeviceCount(), 3u);
  ASSERT_EQ(combined->OutputDeviceCount(), 2u);
  EXPECT_EQ(combined->InputDeviceName(0), "ALSA: A in");
  EXPECT_EQ(combined->InputDeviceName(1), "ALSA: B in");
  // The rig is input 2 but output 1, since the fake has two inputs and one output. Numbers from
  // the two lists are not interchangeable.
  EXPECT_EQ(combined->InputDeviceName(2), "Simulated rig");
  EXPECT_EQ(combined->InputDeviceName(3), "");
  EXPECT_EQ(combined->OutputDeviceName(0), "ALSA: A out");
  EXPECT_EQ(combined->OutputDeviceName(1), "Simulated rig");
  EXPECT_EQ(combined->QueryInputFormat(3, PcmFormat(2)), platform::kCombinedBadDevice);
  EXPECT_EQ(combined->OpenOutput(2, PcmFormat(1)), platform::kCombinedBadDevice);
}

TEST_F(CombinedWaveAudioTest, RoutesEveryCallToTheBackendOfTheOpenDevice) {
  ASSERT_EQ(combined->QueryInputFormat(1, PcmFormat(2)), kWaveOk);
  ASSERT_EQ(combined->OpenInput(1, PcmFormat(2), nullptr), kWaveOk);
  ASSERT_EQ(combined->OpenOutput(0, PcmFormat(1)), kWaveOk);
  EXPECT_TRUE(fake->inputOpen());
  EXPECT_TRUE(fake->outputOpen());
  // The fake comes first in the list, so nothing is subtracted and input 1 stays 1.
  EXPECT_EQ(fake->calls()[0].device, 1u) << "the backend sees its own device number";
  ASSERT_EQ(combined->StartInput(), kWaveOk);
  EXPECT_TRUE(fake->inputStarted());
  ASSERT_EQ(combined->PauseOutput(), kWaveOk);
  EXPECT_TRUE(fake->outputPaused());
  EXPECT_EQ(combined->CloseInput(), kWaveOk);
  EXPECT_EQ(combined->CloseOutput(), kWaveOk);
  EXPECT_FALSE(fake->inputOpen());
  // Closing drops the route, so a later call gets the combined object's own code instead of
  // reaching a backend.
  EXPECT_EQ(combined->StartInput(), platform::kCombinedNotOpen);
  EXPECT_EQ(combined->ResetOutput(), platform::kCombinedNotOpen);
}

TEST_F(CombinedWaveAudioTest, MeasuresThroughTheRigBehindTheList) {
  // 16 stereo frames of two 16-bit samples make the 64 bytes given below; the 8 mono output
  // samples make 16.
  std::vector<std::int16_t> record(2 * 16, 0);
  std::vector<std::int16_t> out(8, 900);
  WaveHeader in{reinterpret_cast<std::uint8_t*>(record.data()), 64, 0, 0, 0};
  WaveHeader o{reinterpret_cast<std::uint8_t*>(out.data()), 16, 0, 0, 0};
  int notified = 0;
  ASSERT_EQ(combined->OpenInput(2, PcmFormat(2), [&](WaveHeader&) { ++notified; }), kWaveOk);
  ASSERT_EQ(combined->OpenOutput(1, PcmFormat(1)), kWaveOk);
  ASSERT_EQ(combined->PrepareInputHeader(in), kWaveOk);
  ASSERT_EQ(combined->PrepareOutputHeader(o), kWaveOk);
  ASSERT_EQ(combined->AddInputBuffer(in), kWaveOk);
  ASSERT_EQ(combined->WriteOutput(o), kWaveOk);
  // The output is held with its buffer queued until the input has started, so that playback begins
  // within the recording and the latency can be read from the frame index.
  ASSERT_EQ(combined->PauseOutput(), kWaveOk);
  ASSERT_EQ(combined->StartInput(), kWaveOk);
  ASSERT_EQ(combined->RestartOutput(), kWaveOk);
  app.RunUntilIdle();
  EXPECT_EQ(notified, 1);
  // Samples are interleaved, so frame n starts at index 2 · n. Frame 2 is still silent and frame
  // 3, the latency, carries the first 900 on both channels.
  EXPECT_EQ(record[2 * 2], 0);
  EXPECT_EQ(record[2 * 3], 900);
  EXPECT_EQ(record[2 * 3 + 1], 900);
  EXPECT_TRUE(fake->calls().empty()) << "the other backend is never touched";
}

TEST_F(CombinedWaveAudioTest, RefusesAnInputAndAnOutputOnDifferentBackends) {
  ASSERT_EQ(combined->OpenInput(0, PcmFormat(2), nullptr), kWaveOk);
  const auto mixed = combined->OpenOutput(1, PcmFormat(1));
  EXPECT_EQ(mixed, platform::kCombinedMixedBackends);
  EXPECT_NE(combined->ErrorText(mixed).find("different audio drivers"), std::string::npos);
  // Opening the rig directly works only if it is still closed; otherwise it would report that it
  // is already open.
  EXPECT_EQ(rig->OpenOutput(0, PcmFormat(1)), kWaveOk) << "the refused open never reached the rig";
  EXPECT_EQ(rig->CloseOutput(), kWaveOk);
  // An open input is reported as such even when the new device belongs to the other backend.
  EXPECT_EQ(combined->OpenInput(2, PcmFormat(2), nullptr), platform::kCombinedAlreadyOpen);
  ASSERT_EQ(combined->CloseInput(), kWaveOk);

  // The same refusal with the output opened first, so neither direction sets the rule alone.
  ASSERT_EQ(combined->OpenOutput(1, PcmFormat(1)), kWaveOk);
  EXPECT_EQ(combined->OpenInput(1, PcmFormat(2), nullptr), platform::kCombinedMixedBackends);
  EXPECT_FALSE(fake->inputOpen());
  EXPECT_EQ(combined->CloseOutput(), kWaveOk);
}

TEST_F(CombinedWaveAudioTest, ErrorTextComesFromTheBackendThatFailed) {
  ASSERT_EQ(combined->OpenInput(0, PcmFormat(2), nullptr), kWaveOk);
  fake->Fail(FakeWaveAudio::Call::StartInput, 42);
  EXPECT_EQ(combined->StartInput(), 42u);
  EXPECT_EQ(combined->ErrorText(42), fake->ErrorText(42));
  ASSERT_EQ(combined->CloseInput(), kWaveOk);
  // Three channels are refused by the rig. No device is open afterwards, yet the text for the code
  // must still be the rig's.
  EXPECT_EQ(combined->OpenInput(2, PcmFormat(3), nullptr), kRigBadFormat);
  EXPECT_EQ(combined->ErrorText(kRigBadFormat), RigErrorText(kRigBadFormat));
}

}  // namespace
}  // namespace quarvel::testing
