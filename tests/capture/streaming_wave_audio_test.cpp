/*
 * Tests the wave audio layer that streaming backends share, using a backend that has no stream:
 * its hooks return results set by the test and log their names. So the tests see which code a call
 * returns, which hooks it asks and in what order. Since nothing calls back, a queued buffer stays
 * in flight until a stop or close returns it. The fixture opens a stereo input and a mono output,
 * then prepares their headers, because a buffer must be prepared before it is queued. Losses are
 * declared directly on the core, in a parameterised test of their own.
 */
#include "platform/capture/streaming_wave_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/capture/capture_codes.h"
#include "tests/capture/capture_buffer.h"
#include "tests/support/fake_application.h"

namespace quarvel::platform::capture {
namespace {

using testing::FakeApplication;

constexpr WaveResult kHookFault = 77;

// A backend without streams: each hook returns what the test set and is noted by name.
class HookBackend : public StreamingWaveAudio {
 public:
  // The silence limit is never reached: nothing here calls back.
  HookBackend(Application& app, bool lossNeedsReopen)
      : StreamingWaveAudio(app, std::chrono::hours(1)), lossNeedsReopen_(lossNeedsReopen) {}

  std::string ErrorText(WaveResult) override { return {}; }

  // The live input stream stops calling back, as the delivery thread would find.
  void LoseTheCapture() {
    // The loss names the stream it belongs to, so 1 is made the live one first and then declared
    // lost.
    core().SetLiveGeneration(1);
    core().DeclareLost(1);
  }

  WaveResult formatResult = kWaveOk;
  WaveResult openedResult = kWaveOk;
  WaveResult runningResult = kWaveOk;
  WaveResult queueingResult = kWaveOk;
  std::vector<std::string> calls;
  // Borrowed from the test, which must keep the header alive while hooks may run; null means no
  // header is looked at.
  const WaveHeader* watched = nullptr;
  bool watchedInFlight = false;  // when the backend last heard of a close or a stop

 private:
  unsigned DeviceCount(Direction) const override { return 1; }
  std::string DeviceName(Direction, unsigned) const override { return "device"; }
  WaveResult CheckFormat(Direction, unsigned, const WaveFormat&) override { return Note("format", formatResult); }
  WaveResult Opened(Direction) override { return Note("opened", openedResult); }
  void Closing(Direction) override {
    Note("closing", kWaveOk);
    // Asked inside the hook, because only here is it visible whether the core had already let the
    // buffer go; after the call both orders would look the same.
    if (watched) watchedInFlight = core().InputInFlight(*watched);
  }
  WaveResult EnsureRunning() override { return Note("running", runningResult); }
  WaveResult BeforeQueueingInput() override { return Note("queueing", queueingResult); }
  bool LossNeedsReopen() const override { return lossNeedsReopen_; }
  void CaptureStopped() override {
    Note("stopped", kWaveOk);
    if (watched) watchedInFlight = core().InputInFlight(*watched);
  }

  // Logs the name whatever the result, so a hook that refuses still shows in calls.
  WaveResult Note(const char* hook, WaveResult result) {
    calls.emplace_back(hook);
    return result;
  }

  bool lossNeedsReopen_;
};

class StreamingWaveAudioTest : public ::testing::Test {
 protected:
  // Clears the log at the end, so tests compare only what follows the opening. A failed ASSERT
  // leaves this helper, not the test that called it.
  void Open() {
    ASSERT_EQ(audio_.OpenInput(0, Pcm16Format(2, 48000), [this](WaveHeader&) { ++notifications_; }), kWaveOk);
    ASSERT_EQ(audio_.OpenOutput(0, Pcm16Format(1, 48000)), kWaveOk);
    audio_.calls.clear();
  }
  void Prepare() {
    ASSERT_EQ(audio_.PrepareInputHeader(record_.header), kWaveOk);
    ASSERT_EQ(audio_.PrepareOutputHeader(play_.header), kWaveOk);
  }

  FakeApplication app_;
  HookBackend audio_{app_, true};
  // 2000 samples are 1000 stereo frames, as long as the 1000 mono frames of play_.
  Buffer record_{2000};
  Buffer play_{1000};
  int notifications_ = 0;
};

TEST_F(StreamingWaveAudioTest, CallsOutOfTurnGetTheSharedCodesInTheirOrder) {
  // One sample is 2 bytes, half of the 4 that a 16-bit stereo frame needs.
  Buffer shorterThanAFrame(1);
  WaveHeader withoutData;
  withoutData.bufferLength = 4000;
  struct Step {
    const char* what;
    std::function<WaveResult()> call;
    WaveResult expected;
  };
  // The steps share one object and depend on their order: each direction is refused while closed,
  // then opened once, then its header must be prepared, then queued once. No stream consumes the
  // buffers and the input is never started, so the second add and the second write find them still
  // queued.
  const std::vector<Step> steps = {
      {"add before open", [&] { return audio_.AddInputBuffer(record_.header); }, kNotOpen},
      {"start before open", [&] { return audio_.StartInput(); }, kNotOpen},
      {"stop before open", [&] { return audio_.StopInput(); }, kNotOpen},
      {"prepare input before open", [&] { return audio_.PrepareInputHeader(record_.header); }, kNotOpen},
      {"unprepare input before open", [&] { return audio_.UnprepareInputHeader(record_.header); }, kNotOpen},
      {"close input before open", [&] { return audio_.CloseInput(); }, kNotOpen},
      {"write before open", [&] { return audio_.WriteOutput(play_.header); }, kNotOpen},
      {"pause before open", [&] { return audio_.PauseOutput(); }, kNotOpen},
      {"restart before open", [&] { return audio_.RestartOutput(); }, kNotOpen},
      {"reset before open", [&] { return audio_.ResetOutput(); }, kNotOpen},
      {"prepare output before open", [&] { return audio_.PrepareOutputHeader(play_.header); }, kNotOpen},
      {"unprepare output before open", [&] { return audio_.UnprepareOutputHeader(play_.header); }, kNotOpen},
      {"close output before open", [&] { return audio_.CloseOutput(); }, kNotOpen},
      {"open input", [&] { return audio_.OpenInput(0, Pcm16Format(2, 48000), [](WaveHeader&) {}); }, kWaveOk},
      {"open input again", [&] { return audio_.OpenInput(0, Pcm16Format(2, 48000), [](WaveHeader&) {}); }, kAlreadyOpen},
      {"open output", [&] { return audio_.OpenOutput(0, Pcm16Format(1, 48000)); }, kWaveOk},
      {"open output again", [&] { return audio_.OpenOutput(0, Pcm16Format(1, 48000)); }, kAlreadyOpen},
      {"prepare less than a stereo frame", [&] { return audio_.PrepareInputHeader(shorterThanAFrame.header); }, kInvalidBuffer},
      {"prepare without data", [&] { return audio_.PrepareOutputHeader(withoutData); }, kInvalidBuffer},
      {"add unprepared", [&] { return audio_.AddInputBuffer(record_.header); }, kUnprepared},
      {"write unprepared", [&] { return audio_.WriteOutput(play_.header); }, kUnprepared},
      {"prepare input", [&] { return audio_.PrepareInputHeader(record_.header); }, kWaveOk},
      {"prepare output", [&] { return audio_.PrepareOutputHeader(play_.header); }, kWaveOk},
      {"add", [&] { return audio_.AddInputBuffer(record_.header); }, kWaveOk},
      {"add while queued", [&] { return audio_.AddInputBuffer(record_.header); }, kStillQueued},
      {"write", [&] { return audio_.WriteOutput(play_.header); }, kWaveOk},
      {"write while playing", [&] { return audio_.WriteOutput(play_.header); }, kStillQueued},
  };
  for (const Step& step : steps) EXPECT_EQ(step.call(), step.expected) << step.what;
}

TEST_F(StreamingWaveAudioTest, AFormatTheBackendRefusesOpensNothing) {
  audio_.formatResult = kBadFormat;
  EXPECT_EQ(audio_.QueryInputFormat(0, Pcm16Format(1, 48000)), kBadFormat);
  EXPECT_EQ(audio_.OpenInput(0, Pcm16Format(1, 48000), [](WaveHeader&) {}), kBadFormat);
  EXPECT_EQ(audio_.OpenOutput(0, Pcm16Format(1, 48000)), kBadFormat);
  // No "opened" entry: the format is checked first, and a refusal ends the open there, before the
  // stream is tried.
  EXPECT_EQ(audio_.calls, (std::vector<std::string>{"format", "format", "format"}));
  EXPECT_EQ(audio_.CloseInput(), kNotOpen);
  EXPECT_EQ(audio_.CloseOutput(), kNotOpen);
}

TEST_F(StreamingWaveAudioTest, ADirectionWhoseStreamFailsToOpenStaysClosed) {
  audio_.openedResult = kHookFault;
  EXPECT_EQ(audio_.OpenInput(0, Pcm16Format(1, 48000), [](WaveHeader&) {}), kHookFault);
  EXPECT_EQ(audio_.OpenOutput(0, Pcm16Format(1, 48000)), kHookFault);
  EXPECT_EQ(audio_.CloseInput(), kNotOpen);
  EXPECT_EQ(audio_.CloseOutput(), kNotOpen);
  // The second attempt must give kWaveOk and not kAlreadyOpen, which shows that the failure left
  // neither direction half open.
  audio_.openedResult = kWaveOk;
  EXPECT_EQ(audio_.OpenInput(0, Pcm16Format(1, 48000), [](WaveHeader&) {}), kWaveOk);
  EXPECT_EQ(audio_.OpenOutput(0, Pcm16Format(1, 48000)), kWaveOk);
}

TEST_F(StreamingWaveAudioTest, EveryCallThatMovesSamplesAsksTheBackendFirst) {
  Open();
  Prepare();
  audio_.runningResult = kHookFault;
  audio_.queueingResult = kHookFault;
  EXPECT_EQ(audio_.AddInputBuffer(record_.header), kHookFault);
  EXPECT_EQ(audio_.WriteOutput(play_.header), kHookFault);
  EXPECT_EQ(audio_.StartInput(), kHookFault);
  EXPECT_EQ(audio_.RestartOutput(), kHookFault);
  EXPECT_EQ(audio_.PauseOutput(), kWaveOk);
  EXPECT_EQ(audio_.ResetOutput(), kWaveOk);
  // In call order: adding a buffer asks the queueing hook, while write, start and restart ask for
  // a running stream. Pausing and resetting ask nothing, so they work even with a failing backend.
  EXPECT_EQ(audio_.calls, (std::vector<std::string>{"queueing", "running", "running", "running"}));
  audio_.runningResult = kWaveOk;
  audio_.queueingResult = kWaveOk;
  // Had the refused calls kept the buffers, these would return kStillQueued.
  EXPECT_EQ(audio_.AddInputBuffer(record_.header), kWaveOk) << "a refused buffer is not queued";
  EXPECT_EQ(audio_.WriteOutput(play_.header), kWaveOk) << "nor a refused write";
}

TEST_F(StreamingWaveAudioTest, TheBackendHearsOfACloseOrAStopOnceTheBufferIsBack) {
  Open();
  Prepare();
  audio_.watched = &record_.header;
  // Stop comes first, because the second round needs the input still open.
  for (const auto& end : std::vector<std::function<WaveResult()>>{[&] { return audio_.StopInput(); },
                                                                  [&] { return audio_.CloseInput(); }}) {
    ASSERT_EQ(audio_.AddInputBuffer(record_.header), kWaveOk);
    ASSERT_EQ(audio_.StartInput(), kWaveOk);
    // Set to true first, so false afterwards proves that the hook ran and found the buffer back.
    audio_.watchedInFlight = true;
    EXPECT_EQ(end(), kWaveOk);
    EXPECT_FALSE(audio_.watchedInFlight);
  }
  app_.RunUntilIdle();
  // One for each round, though no callback ever recorded a frame.
  EXPECT_EQ(notifications_, 2);
  EXPECT_EQ(audio_.calls, (std::vector<std::string>{"queueing", "running", "stopped", "queueing", "running", "closing"}));
}

// Holds the results that depend on whether a loss needs a reopen; restarting the output and
// stopping the input give the same in both cases. The name becomes part of the test's name, where
// GoogleTest takes only letters, digits and underscores.
struct LossCase {
  const char* name;
  bool lossNeedsReopen;
  WaveResult addUnprepared, start, writeUnprepared;
};

class StreamingWaveAudioLossTest : public ::testing::TestWithParam<LossCase> {};

TEST_P(StreamingWaveAudioLossTest, ALostCaptureIsReportedOnceAndRefusedWhereTheDeviceMustReopen) {
  FakeApplication app;
  HookBackend audio(app, GetParam().lossNeedsReopen);
  ASSERT_EQ(audio.OpenInput(0, Pcm16Format(1, 48000), [](WaveHeader&) {}), kWaveOk);
  ASSERT_EQ(audio.OpenOutput(0, Pcm16Format(1, 48000)), kWaveOk);
  audio.LoseTheCapture();
  Buffer unprepared(100);
  // The refusal comes ahead of what is wrong with the buffer.
  EXPECT_EQ(audio.AddInputBuffer(unprepared.header), GetParam().addUnprepared);
  EXPECT_EQ(audio.StartInput(), GetParam().start);
  EXPECT_EQ(audio.WriteOutput(unprepared.header), GetParam().writeUnprepared);
  EXPECT_EQ(audio.RestartOutput(), kWaveOk) << "playback may resume";
  // The loss is still held after the start, even where StartInput returned kWaveOk; stopping
  // reports it and clears it.
  EXPECT_EQ(audio.StopInput(), kDeviceLost);
  EXPECT_EQ(audio.StopInput(), kWaveOk) << "reported once";
}

INSTANTIATE_TEST_SUITE_P(
    Backends, StreamingWaveAudioLossTest,
    ::testing::Values(LossCase{"Reopen", true, kDeviceLost, kDeviceLost, kDeviceLost},
                      LossCase{"Revive", false, kUnprepared, kWaveOk, kUnprepared}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarvel::platform::capture
