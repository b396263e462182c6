/*
 * Drives the engine's level setup on the fake sound card, from its start through the level buffers
 * to its end. StartLevelSetup reopens the devices in stereo and loops noise; each returned buffer
 * updates the level display and is queued again. EndLevelSetup only stops the devices, and the
 * buffer which that stop hands back makes the engine reopen them for measurement. Several tests
 * therefore check the state both before and after the event queue is pumped, and make sure that a
 * buffer from an earlier opening is ignored.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/measure/engine_fixture.h"

namespace quarvel::testing {
namespace {

using ::testing::ElementsAre;
using C = FakeWaveAudio::Call;

class LevelSetupTest : public EngineTest {
 protected:
  void StartLevelSetup() {
    Open();
    engine.StartLevelSetup();
  }
  // A level recording: left and right at the given constant magnitudes, one sample negative.
  std::vector<std::int16_t> Levels(std::int16_t left, std::int16_t right) const {
    // 8000 samples are 4000 interleaved stereo frames, left at even and right at odd indices. The
    // left peak is negative and in the last frame (index 7998), the right one positive and in the
    // first (index 1), so the right levels come out only if the engine scans the whole buffer and
    // takes magnitudes.
    std::vector<std::int16_t> frames(8000, 0);
    frames[2 * 3999] = static_cast<std::int16_t>(-left);
    frames[2 * 0 + 1] = right;
    return frames;
  }
};

TEST_F(LevelSetupTest, ReopensInStereoAndLoopsNoiseAtTheOutputLevel) {
  StartLevelSetup();
  EXPECT_THAT(audio.CallSequence(),
              ElementsAre(C::StopInput, C::PauseOutput, C::UnprepareInputHeader, C::UnprepareOutputHeader,
                          C::CloseInput, C::CloseOutput, C::OpenInput, C::OpenOutput, C::PrepareOutputHeader,
                          C::PrepareInputHeader, C::WriteOutput, C::PauseOutput, C::AddInputBuffer, C::StartInput,
                          C::RestartOutput));
  EXPECT_FALSE(engine.Watchdog().Enabled());
  EXPECT_EQ(audio.inputFormat().channels, 2);
  // 16-bit stereo takes 4 bytes a frame. The header lengths below are in bytes too: 80000 for
  // 40000 output samples and 16000 for 8000 recorded ones.
  EXPECT_EQ(audio.inputFormat().avgBytesPerSec, 4u * 44100u);
  const measure::TTimeData& data = engine.TimeData();
  EXPECT_EQ(data.RecordBuffer.size(), 8000u);
  ASSERT_EQ(data.OutputBuffer.size(), 40000u);
  const auto high = std::ranges::count(data.OutputBuffer, 16422);
  const auto low = std::ranges::count(data.OutputBuffer, -16422);
  EXPECT_EQ(high + low, 40000);
  // With independent, equally likely signs the count is 20000 on average with a standard deviation
  // of 100, so a limit of 19000 leaves ten deviations and does not fail by chance.
  EXPECT_GT(high, 19000);  // equal chances: far from all of one sign
  EXPECT_GT(low, 19000);
  ASSERT_NE(audio.writtenOutput(), nullptr);
  EXPECT_EQ(audio.writtenOutput()->bufferLength, 80000u);
  EXPECT_EQ(audio.writtenOutput()->flags, platform::kWaveHeaderBeginLoop | platform::kWaveHeaderEndLoop);
  EXPECT_EQ(audio.writtenOutput()->loops, 65535u);
  ASSERT_NE(audio.queuedInput(), nullptr);
  EXPECT_EQ(audio.queuedInput()->bufferLength, 16000u);
  // The measurement's buffers stay as they were.
  EXPECT_EQ(data.Accumulator.size(), 4096u);
  EXPECT_EQ(data.ImpulseResponse.size(), 4096u);
  EXPECT_FALSE(data.DataValid);
}

// ClearCalls drops the AddInputBuffer made by the start, so the 2 counted are one requeue for each
// completed buffer. A silent buffer is shown as well, which lets the display fall back to 0, and
// recording is not stopped in between.
TEST_F(LevelSetupTest, EveryBufferShowsBothChannelsAndIsQueuedAgain) {
  StartLevelSetup();
  audio.ClearCalls();
  Complete(Levels(1000, 32767));
  Complete(Levels(0, 0));
  EXPECT_EQ(host.Starting("ShowLevels"), (std::vector<std::string>{"ShowLevels 1000 32767", "ShowLevels 0 0"}));
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 2);
  EXPECT_EQ(audio.CountOf(C::StopInput), 0);
  EXPECT_EQ(host.Count("ShowAgainItem"), 0);
  EXPECT_TRUE(engine.RunState().LevelSetupActive);
}

// Devices lost under level setup hand no buffer back any more: the loss is told, level setup
// ends with its window, the devices reopen for measurement and the next run measures.
TEST_F(LevelSetupTest, ALostLevelSetupIsToldEndsAndTheNextRunMeasures) {
  // Both passes use one engine, so the second also shows that level setup can start again after a
  // loss and a measurement. Events and messages are cleared after the first good buffer, so the
  // counts cover only the loss.
  for (const bool cutShort : {false, true}) {
    SCOPED_TRACE(cutShort);
    StartLevelSetup();
    Complete(Levels(300, 400));
    host.events.clear();
    dialogs.shownMessages.clear();
    if (cutShort) {
      audio.Fail(C::StopInput, 64);
      const auto levels = Levels(500, 600);
      // Only 1000 of the 8000 samples come back. The engine answers with StopInput, whose error is
      // the one reported, and shows no levels for this buffer. In the other pass the buffer is
      // full, so its levels are shown before the requeue fails.
      ASSERT_TRUE(audio.CompleteCapture(std::span(levels).first(1000), true));
    } else {
      audio.Fail(C::AddInputBuffer, 64);
      ASSERT_TRUE(audio.CompleteCapture(Levels(500, 600)));
    }
    app.RunUntilIdle();
    ASSERT_EQ(dialogs.shownMessages.size(), 1u);
    EXPECT_EQ(dialogs.shownMessages[0].text, "fake error 64");
    EXPECT_EQ(dialogs.shownMessages[0].caption, "Sound I/O Error");
    EXPECT_FALSE(engine.RunState().LevelSetupActive);
    EXPECT_EQ(host.Count("CloseLevelSetupWindow"), 1);
    EXPECT_EQ(host.Starting("ShowLevels").size(), cutShort ? 0u : 1u);
    EXPECT_EQ(audio.inputFormat().channels, 1) << "reopened for measurement";
    EXPECT_EQ(engine.TimeData().RecordBuffer.size(), 2 * N());
    // The window's OK, or its closing, asks nothing of the devices any more.
    audio.ClearCalls();
    // Level setup has already ended here, so this must do nothing: a second stop would act on the
    // devices just reopened for measurement.
    engine.EndLevelSetup();
    EXPECT_TRUE(audio.CallSequence().empty());
    EXPECT_EQ(dialogs.shownMessages.size(), 1u);
    engine.RunMlsOnly();
    Complete(Wire(2));
    EXPECT_TRUE(engine.TimeData().DataValid);
    EXPECT_EQ(engine.TimeData().PeakPosition, 3);
  }
}

// The settings commands stay available while level setup runs; the buffer that their
// reopening hands back belongs to the closed devices and is neither read nor queued again.
struct ReopenCase {
  const char* name;
  std::function<void(measure::MeasurementEngine&)> command;
};
// Named in the test's name and log, not as a dump of its bytes.
void PrintTo(const ReopenCase& c, std::ostream* os) { *os << c.name; }

class LevelSetupReopenTest : public LevelSetupTest, public ::testing::WithParamInterface<ReopenCase> {};

// The one AddInputBuffer counted is the reopening's own; a second would mean that the old buffer
// had been queued again. The buffer sizes stay those of level setup, even when the command changes
// the MLS size.
TEST_P(LevelSetupReopenTest, SettingsCommandReopensInLevelModeAndIgnoresTheOldBuffer) {
  engine.Settings().ShowWarnings = false;
  StartLevelSetup();
  audio.ClearCalls();
  host.events.clear();
  GetParam().command(engine);
  app.RunUntilIdle();
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 1);
  EXPECT_EQ(audio.CountOf(C::StopInput), 1);
  EXPECT_TRUE(host.Starting("ShowLevels").empty());
  EXPECT_TRUE(engine.RunState().LevelSetupActive);
  EXPECT_EQ(audio.inputFormat().channels, 2);
  EXPECT_EQ(engine.TimeData().RecordBuffer.size(), 8000u);
  EXPECT_EQ(engine.TimeData().OutputBuffer.size(), 40000u);
  ASSERT_NE(audio.queuedInput(), nullptr);
  Complete(Levels(1234, 4321));
  EXPECT_EQ(host.Starting("ShowLevels"), std::vector<std::string>{"ShowLevels 1234 4321"});
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 2);
}

// Commands may change the sample rate or MLS order, but each case builds a new fixture, whose
// ProcessValuesAtStart sets order 12 and 44100 Hz again.
INSTANTIATE_TEST_SUITE_P(
    Commands, LevelSetupReopenTest,
    ::testing::Values(ReopenCase{"OutputLevel", [](measure::MeasurementEngine& e) { e.ChooseOutputLevel(32767); }},
                      ReopenCase{"SampleRate", [](measure::MeasurementEngine& e) { e.ChooseSampleRate(48000); }},
                      ReopenCase{"Atc", [](measure::MeasurementEngine& e) { e.ToggleAtc(); }},
                      ReopenCase{"MlsSize", [](measure::MeasurementEngine& e) { e.ChooseMlsSize(13); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSetupTest, NewOutputLevelLoopsNoiseAtThatLevel) {
  StartLevelSetup();
  engine.ChooseOutputLevel(3277);
  const std::vector<std::int16_t>& noise = engine.TimeData().OutputBuffer;
  EXPECT_EQ(std::ranges::count(noise, 3277) + std::ranges::count(noise, -3277), 40000);
  ASSERT_NE(audio.writtenOutput(), nullptr);
  EXPECT_EQ(audio.writtenOutput()->loops, 65535u);
}

// The stopped run's buffer comes back only after level setup has begun. It must count neither as a
// level buffer (no ShowLevels, no requeue) nor as a measurement (no ShowAgainItem); the single
// AddInputBuffer is the one from level setup's start.
TEST_F(LevelSetupTest, BufferOfACaptureLostBeforeLevelSetupIsIgnored) {
  Open();
  engine.RunMlsOnly();  // its notification never comes
  engine.MenuTitleClicked();
  audio.ClearCalls();
  engine.StartLevelSetup();
  app.RunUntilIdle();
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 1);
  EXPECT_TRUE(host.Starting("ShowLevels").empty());
  EXPECT_EQ(host.Count("ShowAgainItem"), 0);
  EXPECT_TRUE(engine.RunState().LevelSetupActive);
}

// Leaving takes two steps. EndLevelSetup stops the devices, closes the window and sets
// LeaveLevelSetup; the returning buffer then clears both flags and reopens in mono with 2N = 8192
// samples. No buffer is queued at that point, since recording waits for a run command.
TEST_F(LevelSetupTest, OkStopsTheDevicesAndTheHandedBackBufferReopensForMeasurement) {
  StartLevelSetup();
  audio.ClearCalls();
  engine.EndLevelSetup();
  EXPECT_THAT(audio.CallSequence(), ElementsAre(C::StopInput, C::PauseOutput, C::ResetOutput));
  EXPECT_TRUE(engine.RunState().LeaveLevelSetup);
  EXPECT_EQ(host.Count("CloseLevelSetupWindow"), 1);
  audio.ClearCalls();
  app.RunUntilIdle();  // the buffer handed back by the stop
  EXPECT_TRUE(host.Starting("ShowLevels").empty());
  EXPECT_FALSE(engine.RunState().LevelSetupActive);
  EXPECT_FALSE(engine.RunState().LeaveLevelSetup);
  EXPECT_EQ(audio.inputFormat().channels, 1);
  EXPECT_EQ(engine.TimeData().RecordBuffer.size(), 8192u);
  EXPECT_EQ(engine.TimeData().OutputBuffer.size(), 8192u);
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 0);
}

// The new start must withdraw the pending leave. If LeaveLevelSetup stayed set, the buffer from
// the earlier stop would end the level setup that has just begun.
TEST_F(LevelSetupTest, LevelSetupStartedAgainBeforeTheHandBackKeepsRunning) {
  StartLevelSetup();
  engine.EndLevelSetup();
  engine.StartLevelSetup();  // before the stop's buffer came back
  app.RunUntilIdle();
  EXPECT_TRUE(engine.RunState().LevelSetupActive);
  EXPECT_FALSE(engine.RunState().LeaveLevelSetup);
  EXPECT_EQ(audio.inputFormat().channels, 2);
  EXPECT_EQ(engine.TimeData().RecordBuffer.size(), 8000u);
}

// Run commands given during level setup are dropped, not kept for later: no request stays set and
// no message appears. Measuring afterwards takes a new command, given here once the returned
// buffer has been handled.
TEST_F(LevelSetupTest, RunsWaitUntilLevelSetupEnds) {
  StartLevelSetup();
  audio.ClearCalls();
  engine.RunMlsOnly();
  engine.RunSpeakerInRoom();
  engine.RunDirectElectric();
  engine.STARTClick();
  EXPECT_TRUE(audio.calls().empty());
  EXPECT_FALSE(engine.RunState().Running);
  EXPECT_FALSE(engine.RunState().AnyRequest());
  EXPECT_TRUE(dialogs.shownMessages.empty());
  engine.EndLevelSetup();
  app.RunUntilIdle();
  engine.RunMlsOnly();
  EXPECT_TRUE(engine.RunState().Running);
  Complete(Wire(0));
  EXPECT_TRUE(engine.TimeData().DataValid);
}

}  // namespace
}  // namespace quarvel::testing
