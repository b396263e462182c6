/*
 * Makes scripted sound device calls fail and checks how the engine reports them: a beep, a
 * Retry/Cancel box and, after Cancel, termination with no further device call. DeviceErrorTest
 * draws its cases from CleanSequence, which is both the list of calls to fail and the expected
 * trace. SetUp brings the engine to the state just before a step, FailAndAct arms the failure and
 * runs the step, and the tests compare the calls made with the clean sequence. The later tests
 * cover a capture's start, where the watchdog tries again after a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/measure/engine_fixture.h"

namespace quarvel::testing {
namespace {

using C = FakeWaveAudio::Call;

// Where the engine reports every device result: the preparations, the end of level setup
// and the stop that begins the processing of a capture.
enum class Where { FirstPreparation, Reopening, LevelSetupStart, LevelSetupEnd, CaptureStop };

const char* NameOf(Where where) {
  switch (where) {
    case Where::FirstPreparation: return "FirstPreparation";
    case Where::Reopening: return "Reopening";
    case Where::LevelSetupStart: return "LevelSetupStart";
    case Where::LevelSetupEnd: return "LevelSetupEnd";
    case Where::CaptureStop: return "CaptureStop";
  }
  return "?";
}

// The calls each makes when every one succeeds.
std::vector<C> CleanSequence(Where where) {
  // The order counts, since the tests compare whole sequences: both directions are stopped and
  // both headers unprepared before either device is closed. Reopening is these six calls followed
  // by the four of `open`, so its positions run from 0 to 9.
  const std::vector<C> close = {C::StopInput,   C::PauseOutput, C::UnprepareInputHeader, C::UnprepareOutputHeader,
                                C::CloseInput, C::CloseOutput};
  const std::vector<C> open = {C::OpenInput, C::OpenOutput, C::PrepareOutputHeader, C::PrepareInputHeader};
  std::vector<C> sequence;
  switch (where) {
    case Where::FirstPreparation: return open;
    case Where::Reopening:
      sequence = close;
      sequence.insert(sequence.end(), open.begin(), open.end());
      return sequence;
    case Where::LevelSetupStart:
      sequence = close;
      sequence.insert(sequence.end(), open.begin(), open.end());
      // These five follow the ten of a reopening, so PauseOutput stands at position 1 and again at
      // position 11. It is the one call that occurs twice in a sequence.
      sequence.insert(sequence.end(), {C::WriteOutput, C::PauseOutput, C::AddInputBuffer, C::StartInput,
                                       C::RestartOutput});
      return sequence;
    case Where::LevelSetupEnd: return {C::StopInput, C::PauseOutput, C::ResetOutput};
    case Where::CaptureStop: return {C::StopInput};
  }
  return sequence;
}

struct FailureCase {
  Where where;
  std::size_t position;  // index of the failing call in the clean sequence
};
// Googletest needs a distinct name for each case. The position provides it where the call alone
// would not, as with the two PauseOutput calls of LevelSetupStart. `position` must lie inside the
// clean sequence.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << NameOf(c.where) << '_' << c.position << '_' << CallName(CleanSequence(c.where)[c.position]);
}

// Yields one case for each position of each sequence: 4 + 10 + 15 + 3 + 1 = 33. A call added to
// CleanSequence gets its failure cases without a change here.
std::vector<FailureCase> EveryCheckedCall() {
  std::vector<FailureCase> cases;
  for (Where where : {Where::FirstPreparation, Where::Reopening, Where::LevelSetupStart, Where::LevelSetupEnd,
                      Where::CaptureStop}) {
    for (std::size_t i = 0; i < CleanSequence(where).size(); ++i) cases.push_back({where, i});
  }
  return cases;
}

class DeviceErrorTest : public EngineTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  // Stops just short of the step under test: FirstPreparation leaves the devices unopened, the end
  // of level setup needs it running, and CaptureStop needs a capture in flight. Forget comes last
  // so that the recorded calls begin with the step's own; otherwise the calls of the setup would
  // shift every position.
  void SetUp() override {
    const Where where = GetParam().where;
    if (where != Where::FirstPreparation) Open();
    if (where == Where::LevelSetupEnd) engine.StartLevelSetup();
    if (where == Where::CaptureStop) engine.RunMlsOnly();
    Forget();
  }

  // Fails the chosen call with `code`, answers the box with `answer` and runs the step.
  void FailAndAct(platform::WaveResult code, platform::MessageResult answer) {
    const FailureCase c = GetParam();
    const std::vector<C> clean = CleanSequence(c.where);
    const C failing = clean[c.position];
    // Turns the position into "the n-th call of this kind", which is what Fail takes. For
    // LevelSetupStart at position 11 the first 12 calls hold two PauseOutput, so occurrence is 2
    // and the pause of the closing, at position 1, still succeeds.
    const auto occurrence = std::count(clean.begin(), clean.begin() + static_cast<std::ptrdiff_t>(c.position) + 1,
                                       failing);
    dialogs.messageAnswers = {answer};
    switch (c.where) {
      case Where::FirstPreparation:
      case Where::Reopening:
        audio.Fail(failing, code, static_cast<int>(occurrence));
        engine.PrepareMeasurement();
        break;
      case Where::LevelSetupStart:
        audio.Fail(failing, code, static_cast<int>(occurrence));
        engine.StartLevelSetup();
        break;
      case Where::LevelSetupEnd:
        audio.Fail(failing, code, static_cast<int>(occurrence));
        engine.EndLevelSetup();
        break;
      case Where::CaptureStop: {
        // No command makes this stop. The engine calls StopInput when it handles the finished
        // capture, so the buffer is handed back first and RunUntilIdle then delivers the
        // notification.
        const auto recording = Wire(0);
        audio.Fail(failing, code, static_cast<int>(occurrence));
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(audio.CompleteCapture(recording));
        app.RunUntilIdle();
        break;
      }
    }
  }

  // Whether the step got to its end, as the engine's state shows it; empty where only the
  // calls made tell (a reopening's devices count as open throughout, and level setup is
  // active from its start).
  std::optional<bool> Outcome() const {
    switch (GetParam().where) {
      case Where::FirstPreparation: return engine.RunState().DevicesOpen;
      case Where::Reopening:
      case Where::LevelSetupStart: return std::nullopt;
      case Where::LevelSetupEnd:
        // LeaveLevelSetup holds only until the stopped buffer comes back, so this must be read
        // before the event queue is pumped. FailAndAct therefore does not pump it in this case.
        return engine.RunState().LeaveLevelSetup && host.Count("CloseLevelSetupWindow") == 1;
      case Where::CaptureStop: return engine.TimeData().DataValid && host.Count("ShowAgainItem") == 1;
    }
    return std::nullopt;
  }
};

// Retry does not repeat the failed call: the trace equals the clean sequence, with the failing
// call in it once and carrying its error code, and the remaining calls follow.
TEST_P(DeviceErrorTest, RetryGoesOnAsIfTheCallHadSucceeded) {
  FailAndAct(7, platform::MessageResult::Retry);
  const FailureCase c = GetParam();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].text, "fake error 7");
  EXPECT_EQ(dialogs.shownMessages[0].caption, "Sound I/O Error");
  EXPECT_EQ(dialogs.shownMessages[0].icon, platform::MessageIcon::Information);
  EXPECT_EQ(dialogs.shownMessages[0].buttons, platform::MessageButtons::RetryCancel);
  EXPECT_EQ(app.beeps(), 1);
  EXPECT_EQ(app.terminations(), 0);
  EXPECT_EQ(audio.CallSequence(), CleanSequence(c.where));
  ASSERT_GT(audio.calls().size(), c.position);
  EXPECT_EQ(audio.calls()[c.position].result, 7u);
  if (const auto completed = Outcome()) {
    EXPECT_TRUE(*completed);
  }
}

// The trace must end with the failing call itself. For LevelSetupEnd at position 1 that is
// StopInput, PauseOutput and no ResetOutput.
TEST_P(DeviceErrorTest, CancelTerminatesAndMakesNoFurtherCall) {
  FailAndAct(11, platform::MessageResult::Cancel);
  const FailureCase c = GetParam();
  EXPECT_EQ(app.terminations(), 1);
  EXPECT_EQ(app.beeps(), 1);
  EXPECT_EQ(dialogs.shownMessages.size(), 1u);
  const std::vector<C> clean = CleanSequence(c.where);
  const auto end = clean.begin() + static_cast<std::ptrdiff_t>(c.position) + 1;
  EXPECT_EQ(audio.CallSequence(), std::vector<C>(clean.begin(), end));
  if (const auto completed = Outcome()) {
    EXPECT_FALSE(*completed);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCheckedCall, DeviceErrorTest, ::testing::ValuesIn(EveryCheckedCall()),
                         ::testing::PrintToStringParamName());

TEST_F(EngineTest, SuccessfulResultShowsNothing) {
  EXPECT_TRUE(engine.CheckSoundResult(platform::kWaveOk));
  EXPECT_TRUE(dialogs.shownMessages.empty());
  EXPECT_EQ(app.beeps(), 0);
}

// A capture whose start fails is reported as every other device call: its own text, Retry
// starts the capture anew (a real measurement then follows), Cancel ends the program.
const C kStartCalls[] = {C::AddInputBuffer, C::WriteOutput, C::PauseOutput, C::StartInput, C::RestartOutput};

class StartFailureTest : public EngineTest, public ::testing::WithParamInterface<C> {};

// Here, unlike in the steps above, Retry abandons the attempt: the calls after the failing one are
// left out, and StopInput and ResetOutput take back what was started. The run stays on, and the
// watchdog's tick makes the new attempt.
TEST_P(StartFailureTest, RetryReportsTheCallAndTheWatchdogStartsTheCaptureAnew) {
  Open();
  audio.Fail(GetParam(), 9);
  dialogs.messageAnswers = {platform::MessageResult::Retry};
  engine.RunMlsOnly();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].text, "fake error 9");
  EXPECT_EQ(dialogs.shownMessages[0].caption, "Sound I/O Error");
  EXPECT_EQ(dialogs.shownMessages[0].buttons, platform::MessageButtons::RetryCancel);
  EXPECT_EQ(app.beeps(), 1);
  // The + 1 takes in the failing call. It stays within the array because the parameters come from
  // kStartCalls itself, so the search finds its value. With PauseOutput failing, the trace is
  // AddInputBuffer, WriteOutput, PauseOutput, then StopInput and ResetOutput.
  std::vector<C> expected(std::begin(kStartCalls), std::find(std::begin(kStartCalls), std::end(kStartCalls), GetParam()) + 1);
  expected.insert(expected.end(), {C::StopInput, C::ResetOutput});
  EXPECT_EQ(audio.CallSequence(), expected);
  app.RunUntilIdle();
  EXPECT_FALSE(engine.TimeData().DataValid) << "what the failed start handed back is no measurement";
  EXPECT_TRUE(engine.RunState().Running);
  ASSERT_TRUE(engine.Watchdog().Enabled());
  Fake(engine.Watchdog()).Fire();
  // The watchdog stops and resets once more before it starts again, though the failed start has
  // already done so. The second attempt then makes all five start calls.
  expected.insert(expected.end(), {C::StopInput, C::ResetOutput});
  expected.insert(expected.end(), std::begin(kStartCalls), std::end(kStartCalls));
  EXPECT_EQ(audio.CallSequence(), expected);
  Complete(Wire(3, 0.5));
  EXPECT_TRUE(engine.TimeData().DataValid);
  EXPECT_FALSE(engine.TimeData().LevelTooLow);
  EXPECT_EQ(engine.TimeData().PeakPosition, 4);  // lag 3
  EXPECT_NEAR(engine.TimeData().Peak, 0.5 * engine.Settings().OutputAmplitude, 1.0);
  EXPECT_EQ(dialogs.shownMessages.size(), 1u);
}

// A device that keeps failing alike is reported once: the watchdog goes on trying quietly every
// interval, and says so again only when the failure changes.
TEST_F(EngineTest, AStartThatKeepsFailingAlikeIsReportedOnceAndTheWatchdogTriesOnQuietly) {
  Open();
  // Attempts 1 to 3 fail with 9, attempt 4 with 8, and attempt 5 succeeds. RunMlsOnly is attempt 1
  // and shows the first box, the two ticks of the loop are silent, the third tick shows the second
  // box, and the fourth starts the capture that is completed below.
  for (int attempt = 1; attempt <= 3; ++attempt) audio.Fail(C::AddInputBuffer, 9, attempt);
  audio.Fail(C::AddInputBuffer, 8, 4);
  engine.RunMlsOnly();
  EXPECT_EQ(dialogs.shownMessages.size(), 1u);
  for (int tick = 0; tick < 2; ++tick) {
    ASSERT_TRUE(engine.Watchdog().Enabled());
    Fake(engine.Watchdog()).Fire();
    EXPECT_EQ(dialogs.shownMessages.size(), 1u);
  }
  Fake(engine.Watchdog()).Fire();
  ASSERT_EQ(dialogs.shownMessages.size(), 2u);
  EXPECT_EQ(dialogs.shownMessages[1].text, "fake error 8");
  Fake(engine.Watchdog()).Fire();
  EXPECT_EQ(dialogs.shownMessages.size(), 2u);
  Complete(Wire(0));
  EXPECT_TRUE(engine.TimeData().DataValid);
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 5);
}

// A run the user stopped stays stopped, though its start failed and the watchdog was set to
// try again.
TEST_F(EngineTest, TheWatchdogDoesNotStartAStoppedRunAgain) {
  Open();
  audio.Fail(C::AddInputBuffer, 9);
  engine.RunMlsOnly();
  ASSERT_TRUE(engine.Watchdog().Enabled());
  engine.MenuTitleClicked();
  // The tick comes after the stop, as one already due could. The count of 1 below is the failed
  // first start alone.
  Fake(engine.Watchdog()).Fire();
  app.RunUntilIdle();
  EXPECT_FALSE(engine.RunState().Running);
  EXPECT_FALSE(engine.Watchdog().Enabled());
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 1);
}

// A run command is the user's: a start that fails is told, even as the watchdog's did before.
TEST_F(EngineTest, ARunCommandReportsAFailedStartAgain) {
  Open();
  // Both starts fail with the same code, which the watchdog would pass over in silence; the box
  // for the second shows that a run command reports afresh.
  for (int attempt = 1; attempt <= 2; ++attempt) audio.Fail(C::AddInputBuffer, 9, attempt);
  engine.RunMlsOnly();
  engine.StopRun();
  engine.RunMlsOnly();
  EXPECT_EQ(dialogs.shownMessages.size(), 2u);
}

// After Cancel even the clean-up of a failed start is left out: no StopInput or ResetOutput
// follows the failing call, and the watchdog is off, so nothing starts the capture again.
TEST_P(StartFailureTest, CancelTerminatesAndNoCaptureIsProcessed) {
  Open();
  audio.Fail(GetParam(), 9);
  dialogs.messageAnswers = {platform::MessageResult::Cancel};
  engine.RunMlsOnly();
  EXPECT_EQ(app.terminations(), 1);
  const std::vector<C> expected(std::begin(kStartCalls),
                                std::find(std::begin(kStartCalls), std::end(kStartCalls), GetParam()) + 1);
  EXPECT_EQ(audio.CallSequence(), expected);
  EXPECT_FALSE(engine.Watchdog().Enabled());
  // When RestartOutput is the call that fails, the buffer is already queued and input started, so
  // a recording can still arrive after the termination. It must be ignored: ledPeak keeps the fake
  // host's initial -1.
  if (audio.queuedInput() != nullptr && audio.inputStarted()) Complete(Wire(0));
  app.RunUntilIdle();
  EXPECT_FALSE(engine.TimeData().DataValid);
  EXPECT_EQ(host.ledPeak, -1);
}

INSTANTIATE_TEST_SUITE_P(EveryStartCall, StartFailureTest, ::testing::ValuesIn(kStartCalls),
                         [](const ::testing::TestParamInfo<C>& info) { return std::string(CallName(info.param)); });

}  // namespace
}  // namespace quarvel::testing
