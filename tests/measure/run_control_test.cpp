/*
 * Drives the measurement engine's run control against fake audio, timers, dialogs and host, and
 * checks how runs start, stop, repeat, recover and are issued again. The usual path is Open(), a
 * run command that queues an input buffer, then Complete(Wire(0)) to deliver that capture, so a
 * capture stays in flight until the test ends it. Outcomes are read from the engine's run state
 * and time data, the calls counted by the fake audio and the event names recorded by the host. MLS
 * order and FFT size live behind free functions in measure, outside the engine object, so some
 * tests set them there before Open().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measure/process_values.h"
#include "tests/measure/engine_fixture.h"

namespace quarvel::testing {
namespace {

using C = FakeWaveAudio::Call;
using measure::TRunMode;

// A stop acts in two stages. Running falls and the requests are withdrawn at once, but the queued
// buffer is not recalled, so StopRequested stays up until that capture completes.
TEST_F(EngineTest, SecondF9OnlyStopsAndTheCaptureInFlightStillCompletes) {
  Open();
  engine.RunMlsOnly();
  engine.RunMlsOnly();
  // One buffer after two commands shows that the second command queued nothing.
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 1);
  EXPECT_FALSE(engine.RunState().Running);
  EXPECT_TRUE(engine.RunState().StopRequested);
  EXPECT_FALSE(engine.RunState().AnyRequest());
  EXPECT_EQ(host.runCaption, "RUN");
  EXPECT_TRUE(host.setupEnabled);
  Complete(Wire(0));
  // The late capture is still evaluated and stored; what the stop took away is the display
  // request, as the missing redraw below shows.
  EXPECT_TRUE(engine.TimeData().DataValid);
  EXPECT_EQ(engine.TimeData().PeakPosition, 1);
  EXPECT_FALSE(engine.RunState().Running);
  EXPECT_FALSE(engine.RunState().StopRequested);
  EXPECT_EQ(host.Count("RedrawTimeView"), 0);  // the stop withdrew the request
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 1);
}

// With 4 averages, capture 1 is done and capture 2 in flight when the stop resets the count to 0.
// Capture 2 then counts as the first of a new average and captures 3, 4 and 5 complete it, which
// gives the 5 buffers expected at the end.
TEST_F(EngineTest, StopDuringAnAverageFinishesOneMoreFullAverageWithoutHandOff) {
  engine.ChooseAveraging(4);
  engine.ToggleRepeat();
  Open();
  engine.RunFft10();
  Complete(Wire(0));  // capture 1; capture 2 is in flight
  engine.StopRun();
  EXPECT_EQ(engine.TimeData().CapturesDone, 0);
  EXPECT_EQ(host.runCaption, "RUN");
  Complete(Wire(0));  // counts as the first of the new average and starts the next capture
  // Starting the next capture sets Running again and clears StopRequested, so from here neither
  // flag tells that the run was stopped.
  EXPECT_TRUE(engine.RunState().Running);
  EXPECT_FALSE(engine.RunState().StopRequested);
  Complete(Wire(0));
  Complete(Wire(0));
  // Captures 2, 3 and 4 make three of the four needed, so there is no valid result yet.
  EXPECT_FALSE(engine.TimeData().DataValid);
  Complete(Wire(0));
  EXPECT_TRUE(engine.TimeData().DataValid);
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 5);
  EXPECT_EQ(host.Count("N10ms100Hz1Click"), 1);  // stored and shown with its window
  EXPECT_EQ(host.Count("FFTClick"), 0);          // but not handed to a frequency window
  // Repeat was toggled on at the start, yet the finished average must not arm the timer, or the
  // stopped run would carry on by itself.
  EXPECT_FALSE(engine.RepeatTimer().Enabled());
  EXPECT_FALSE(engine.RunState().Running);
  EXPECT_EQ(host.runCaption, "RUN");
  EXPECT_EQ(audio.queuedInput(), nullptr);
}

// A lost notification is recovered without the user: when the watchdog fires, the engine queues a
// new buffer, restarts the output and arms the watchdog again for the replacement capture.
TEST_F(EngineTest, WatchdogRestartsACaptureWhoseNotificationNeverCame) {
  Open();
  engine.RunMlsOnly();
  FakeTimer& watchdog = Fake(engine.Watchdog());
  // Taken as a baseline, so the later check counts just the start caused by the fire and not those
  // made when the run began.
  const int starts = watchdog.starts();
  watchdog.Fire();
  // One buffer from the run command plus one from the restart; the output restarts add up the same
  // way.
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 2);
  EXPECT_EQ(audio.CountOf(C::RestartOutput), 2);
  EXPECT_EQ(watchdog.starts(), starts + 1);
  EXPECT_TRUE(dialogs.shownMessages.empty());
  Complete(Wire(0));
  EXPECT_TRUE(engine.TimeData().DataValid);
  // The watchdog has to be off once the capture has arrived, or it would restart a measurement
  // that is already finished.
  EXPECT_FALSE(watchdog.Enabled());
}

// Each pass starts an MLS run and then issues one of the five commands. The command is taken as a
// stop whatever it would otherwise run, so the mode stays that of the running measurement and no
// new request is left. Five passes with one capture each give the 5 buffers checked at the end.
TEST_F(EngineTest, RunCommandsWhileRunningOnlyStop) {
  void (measure::MeasurementEngine::*const commands[])() = {
      &measure::MeasurementEngine::RunMlsOnly, &measure::MeasurementEngine::RunDirect,
      &measure::MeasurementEngine::RunFft10, &measure::MeasurementEngine::RunFft20,
      &measure::MeasurementEngine::RunSmooth};
  Open();
  for (auto command : commands) {
    engine.RunMlsOnly();
    ASSERT_TRUE(engine.RunState().Running);
    const TRunMode mode = engine.RunState().RunMode;
    (engine.*command)();
    EXPECT_FALSE(engine.RunState().Running);
    EXPECT_EQ(engine.RunState().RunMode, mode);
    EXPECT_FALSE(engine.RunState().AnyRequest());
    // Ends the capture left over by the stop, so the next pass begins with nothing in flight.
    Complete(Wire(0));
  }
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 5);
}

// An idle click must not leave StopRequested up. During a run the same click has the immediate
// effect of a stop: Running falls while the request waits for the capture.
TEST_F(EngineTest, MenuTitleStopsARunAndOtherwiseDoesNothing) {
  Open();
  engine.MenuTitleClicked();
  EXPECT_FALSE(engine.RunState().StopRequested);
  engine.RunMlsOnly();
  engine.MenuTitleClicked();
  EXPECT_FALSE(engine.RunState().Running);
  EXPECT_TRUE(engine.RunState().StopRequested);
}

// A command to run first, and the host event that a following RunFft10 must then produce.
struct Fft10After {
  const char* name;
  void (measure::MeasurementEngine::*before)();
  const char* window;
};
// Named in the test's name and log, not as a dump of its bytes.
void PrintTo(const Fft10After& c, std::ostream* os) { *os << c.name; }

class Fft10AfterTest : public EngineTest, public ::testing::WithParamInterface<Fft10After> {};

// RunFft10 after the DirectElectric preset still shows that preset's window, DEFAULT1Click, while
// after a plain MLS run it shows N10ms100Hz1Click. The first measurement is stopped and drained in
// between, because a run command given during a run would act as a stop.
TEST_P(Fft10AfterTest, KeepsAPresetsModeButNotAnother) {
  const Fft10After& c = GetParam();
  Open();
  (engine.*c.before)();
  Complete(Wire(0));
  engine.StopRun();
  Fake(engine.RepeatTimer()).Fire();  // a tick still due after the stop measures once more
  // Whether the tick queued a capture is left open here, so one is completed only if it exists.
  if (audio.queuedInput() != nullptr) Complete(Wire(0));
  // Drops the events of the first run, so the counts below belong to RunFft10 alone.
  host.events.clear();
  engine.RunFft10();
  Complete(Wire(0));
  EXPECT_EQ(host.Count(c.window), 1);
  // The result must reach exactly one of the two receivers. The sum accepts either of them, but
  // neither or both would fail.
  EXPECT_EQ(host.Count("FFTClick") + host.Count("ComputeResponse"), 1);
}

// The lambda turns the case name into the test's suffix, so GoogleTest needs each name to be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, Fft10AfterTest,
    ::testing::Values(Fft10After{"DirectElectric", &measure::MeasurementEngine::RunDirectElectric, "DEFAULT1Click"},
                      Fft10After{"MlsOnly", &measure::MeasurementEngine::RunMlsOnly, "N10ms100Hz1Click"}),
    [](const auto& info) { return std::string(info.param.name); });

// Order 15 is set first so that the preset's change to 12 is visible, and warnings are off so that
// this change asks no question.
TEST_F(EngineTest, DirectElectricSetsItsSettingsAndRepeatsAFft20Run) {
  engine.Settings().ShowWarnings = false;
  measure::SetMlsOrder(15);
  Open();
  engine.RunDirectElectric();
  EXPECT_EQ(engine.RunState().RunMode, TRunMode::rmDirectElectric);
  EXPECT_TRUE(engine.Settings().RepeatRuns);
  EXPECT_FALSE(store.Contains("REPEAT"));  // the preset does not store it
  EXPECT_EQ(engine.Settings().Averages, 1);
  EXPECT_EQ(measure::GetMlsOrder(), 12);
  // Twice the block of order 12: 2^12 is 4096 samples, and the FFT takes 8192 points.
  EXPECT_EQ(measure::GetFftSize(), 8192);
  EXPECT_EQ(host.menus.fftSize, 8192);
  EXPECT_EQ(store.ReadInteger("FFT SIZE"), std::optional<std::int32_t>(8192));
  EXPECT_TRUE(engine.RunState().WantFft20);
  EXPECT_EQ(engine.RepeatTimer().Interval(), 50);
  EXPECT_EQ(host.runCaption, "STOP");
  Complete(Wire(0));
  EXPECT_EQ(host.Count("DEFAULT1Click"), 1);
  // The preset switched repeat on, so the finished capture arms the timer for the next one.
  EXPECT_TRUE(engine.RepeatTimer().Enabled());
}

// Repeat is switched on beforehand to show that the preset turns it off even when the answer is
// No. Averages, MLS order and audio stay untouched, so the refusal has to take effect before any
// of those are changed.
TEST_F(EngineTest, SpeakerInRoomWithoutTimeCorrectionAsksAndNoStopsWithRepeatUnchecked) {
  engine.ToggleRepeat();
  Open();
  dialogs.messageAnswers = {platform::MessageResult::No};
  engine.RunSpeakerInRoom();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].text, "Using averaging without ATC may produces wrong results. Proceed anyway?");
  EXPECT_EQ(dialogs.shownMessages[0].caption, "Just a simple question");
  EXPECT_EQ(dialogs.shownMessages[0].icon, platform::MessageIcon::Question);
  EXPECT_EQ(dialogs.shownMessages[0].buttons, platform::MessageButtons::YesNo);
  EXPECT_FALSE(engine.Settings().RepeatRuns);
  EXPECT_EQ(engine.RunState().RunMode, TRunMode::rmMlsOnly);
  EXPECT_EQ(engine.Settings().Averages, 1);
  EXPECT_EQ(measure::GetMlsOrder(), 12);
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 0);
}

// With time correction on, the averaging question is not asked, so the size question is the single
// message. The change from order 12 to 16 gives a block of 2^16 = 65536 samples, and the one
// queued buffer is the first of the eight captures.
TEST_F(EngineTest, SpeakerInRoomAveragesEightAtSixtyFourKAndRunsSmooth) {
  engine.Settings().AtcEnabled = true;
  Open();
  engine.RunSpeakerInRoom();  // the MLS size question is answered Yes
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].caption, "Changing MLS Size");
  EXPECT_EQ(engine.RunState().RunMode, TRunMode::rmSpeakerInRoom);
  EXPECT_EQ(engine.Settings().Averages, 8);
  EXPECT_EQ(measure::GetMlsOrder(), 16);
  EXPECT_EQ(engine.TimeData().BlockSize, 65536);
  EXPECT_TRUE(engine.RunState().WantSmooth);
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 1);
}

// Declining the preset's size change keeps the order; the smooth run goes on only where the
// response is long enough for it.
TEST_F(EngineTest, SpeakerInRoomWithTheSizeChangeDeclinedRunsSmoothOnlyAtSixtyFourKOrMore) {
  struct DeclinedCase {
    std::int16_t order;
    bool runs;
  };
  // The limit lies between order 15 (32768 samples) and order 16 (65536).
  const DeclinedCase cases[] = {{12, false}, {15, false}, {16, true}, {17, true}};
  engine.Settings().AtcEnabled = true;
  for (const DeclinedCase& c : cases) {
    SCOPED_TRACE(c.order);
    // Warnings are off just while the starting order is set, so this change is silent, and on
    // again for the preset, whose question is under test.
    engine.Settings().ShowWarnings = false;
    engine.ChooseMlsSize(c.order);
    engine.Settings().ShowWarnings = true;
    // The message and buffer counts below are for a single pass, so both records have to be empty
    // again once the devices are open.
    Open();
    dialogs.messageAnswers = {platform::MessageResult::No};
    engine.RunSpeakerInRoom();
    ASSERT_EQ(dialogs.shownMessages.size(), 1u);
    EXPECT_EQ(dialogs.shownMessages[0].caption, "Changing MLS Size");
    EXPECT_EQ(measure::GetMlsOrder(), c.order);
    EXPECT_EQ(engine.TimeData().BlockSize, 1 << c.order);
    // The averages are set even where the smooth run is then refused; declining the size does not
    // undo the rest of the preset.
    EXPECT_EQ(engine.Settings().Averages, 8);
    EXPECT_EQ(engine.RunState().Running, c.runs);
    EXPECT_EQ(engine.RunState().WantSmooth, c.runs);
    EXPECT_EQ(audio.CountOf(C::AddInputBuffer), c.runs ? 1 : 0);
    if (c.runs) {
      // With 8 averages a stop still lets a whole average finish, so captures are completed until
      // none is queued. Otherwise the next pass would begin during a run.
      engine.StopRun();
      while (audio.queuedInput() != nullptr) Complete(Wire(0));
    }
  }
}

struct ShortResponseCase {
  const char* name;
  void (measure::MeasurementEngine::*command)();
};
// Named in the test's name and log, not as a dump of its bytes.
void PrintTo(const ShortResponseCase& c, std::ostream* os) { *os << c.name; }

class SmoothBelowSixtyFourKTest : public EngineTest, public ::testing::WithParamInterface<ShortResponseCase> {};

// A smooth run is first completed at order 16, then the order is lowered to 15, which leaves
// rmSmooth as the mode with a response too short for it. Neither command may then start a capture,
// touch the host or leave a request pending that a later capture could pick up.
TEST_P(SmoothBelowSixtyFourKTest, AgainOrRefreshStartsNothing) {
  engine.Settings().ShowWarnings = false;
  measure::SetMlsOrder(16);
  Open();
  engine.RunSmooth();
  Complete(Wire(0));
  // Confirms that the smooth run really finished, since otherwise the checks below would pass for
  // the wrong reason.
  ASSERT_EQ(host.Count("OVERLAY1Click"), 1);
  engine.ChooseMlsSize(15);
  host.events.clear();
  audio.ClearCalls();
  (engine.*GetParam().command)();
  // Lets posted work run, so a start that was merely deferred would show up in the checks too.
  app.RunUntilIdle();
  EXPECT_EQ(engine.RunState().RunMode, TRunMode::rmSmooth);
  EXPECT_FALSE(engine.RunState().Running);
  EXPECT_FALSE(engine.RunState().AnyRequest());
  EXPECT_FALSE(engine.RunState().RefreshRequested);
  EXPECT_TRUE(audio.calls().empty());
  EXPECT_TRUE(host.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, SmoothBelowSixtyFourKTest,
                         ::testing::Values(ShortResponseCase{"Again", &measure::MeasurementEngine::RerunMode},
                                           ShortResponseCase{"Refresh", &measure::MeasurementEngine::RefreshRun}),
                         [](const auto& info) { return std::string(info.param.name); });

// Time correction is off here, so the preset asks its averaging question even with warnings off.
// The first run is answered Yes by default; rerunning goes through the preset again and must ask
// once more.
TEST_F(EngineTest, AgainAfterSpeakerInRoomAsksTheAveragingQuestionAgain) {
  engine.Settings().ShowWarnings = false;
  Open();
  engine.RunSpeakerInRoom();
  // The preset averages eight captures, so eight completions end the run.
  for (int i = 0; i < 8; ++i) Complete(Wire(0));
  ASSERT_FALSE(engine.RunState().Running);
  dialogs.shownMessages.clear();
  dialogs.messageAnswers = {platform::MessageResult::No};
  engine.RerunMode();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].caption, "Just a simple question");
}

TEST_F(EngineTest, RerunModeRunsTheCommandOfEachMode) {
  struct ModeCase {
    TRunMode mode;
    // Points at the request flag that the mode's command should raise, so one loop can check a
    // different flag in each case.
    bool measure::TRunState::*request;
    std::int16_t order;  // the smooth analysis needs 64 k
  };
  // The preset's case expects WantFft20 like rmFft20, but the mode has to stay rmDirectElectric.
  const ModeCase cases[] = {{TRunMode::rmMlsOnly, &measure::TRunState::WantTimeView, 12},
                            {TRunMode::rmDirect, &measure::TRunState::WantDirect, 12},
                            {TRunMode::rmFft10, &measure::TRunState::WantFft10, 12},
                            {TRunMode::rmFft20, &measure::TRunState::WantFft20, 12},
                            {TRunMode::rmSmooth, &measure::TRunState::WantSmooth, 16},
                            {TRunMode::rmDirectElectric, &measure::TRunState::WantFft20, 12}};
  engine.Settings().ShowWarnings = false;
  Open();
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    engine.ChooseMlsSize(c.order);
    // The mode is planted directly instead of by a run, so RerunMode has nothing but this field to
    // choose the command by.
    engine.RunState().RunMode = c.mode;
    engine.RerunMode();
    EXPECT_TRUE(engine.RunState().Running);
    EXPECT_TRUE(engine.RunState().*c.request);
    EXPECT_EQ(engine.RunState().RunMode, c.mode);
    engine.StopRun();
    Complete(Wire(0));
  }
}

// The timer acts as a one-shot: a completed capture arms it, and its tick queues one capture and
// switches it off. It is armed again only by the next completion, so ticks cannot pile up behind a
// slow capture.
TEST_F(EngineTest, RepeatTimerStartsTheNextMeasurementOnceAndSwitchesOff) {
  engine.ToggleRepeat();
  Open();
  EXPECT_EQ(engine.RepeatTimer().Interval(), 200);
  engine.RunMlsOnly();
  Complete(Wire(0));
  ASSERT_TRUE(engine.RepeatTimer().Enabled());
  Fake(engine.RepeatTimer()).Fire();
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 2);
  EXPECT_FALSE(engine.RepeatTimer().Enabled());
  // Stops during the second capture; its completion must leave the timer off although repeat is
  // still set.
  engine.StopRun();
  Complete(Wire(0));
  EXPECT_FALSE(engine.RepeatTimer().Enabled());
  EXPECT_FALSE(engine.RunState().Running);
}

// The repeat timer's interval after a sequence of run commands, each run stopped again.
struct IntervalCase {
  const char* name;
  std::vector<void (measure::MeasurementEngine::*)()> commands;
  int interval;
};
// Named in the test's name and log, not as a dump of its bytes.
void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

class RepeatIntervalTest : public EngineTest, public ::testing::WithParamInterface<IntervalCase> {};

// Time correction, order 16 and disabled warnings let each command run without a question and give
// the smooth analysis the length it needs.
TEST_P(RepeatIntervalTest, RunCommandsSetTheirOwnIntervalAndOthersKeepIt) {
  engine.Settings().ShowWarnings = false;
  engine.Settings().AtcEnabled = true;
  measure::SetMlsOrder(16);
  Open();
  for (auto command : GetParam().commands) {
    (engine.*command)();
    engine.StopRun();
    while (audio.queuedInput() != nullptr) Complete(Wire(0));
  }
  EXPECT_EQ(engine.RepeatTimer().Interval(), GetParam().interval);
}

using E = measure::MeasurementEngine;

// The two-command cases tell setting from keeping. After RunFft10, RunMlsOnly leaves 30, so the
// 200 of MlsOnly alone is merely the initial interval; RunFft10 after RunFft20 replaces 50 with
// 30.
INSTANTIATE_TEST_SUITE_P(
    Commands, RepeatIntervalTest,
    ::testing::Values(IntervalCase{"Initially", {}, 200}, IntervalCase{"MlsOnly", {&E::RunMlsOnly}, 200},
                      IntervalCase{"Direct", {&E::RunDirect}, 200}, IntervalCase{"Fft10", {&E::RunFft10}, 30},
                      IntervalCase{"Fft20", {&E::RunFft20}, 50}, IntervalCase{"Smooth", {&E::RunSmooth}, 200},
                      IntervalCase{"SpeakerInRoom", {&E::RunSpeakerInRoom}, 200},
                      IntervalCase{"DirectElectric", {&E::RunDirectElectric}, 50},
                      IntervalCase{"Fft10ThenMlsOnly", {&E::RunFft10, &E::RunMlsOnly}, 30},
                      IntervalCase{"Fft20ThenFft10", {&E::RunFft20, &E::RunFft10}, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// A preset during a capture reopens the devices: the capture in flight is void, and neither
// timer may start one later on its own.
struct PresetCase {
  const char* name;
  void (measure::MeasurementEngine::*preset)();
};
// Named in the test's name and log, not as a dump of its bytes.
void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

class PresetDuringACaptureTest : public EngineTest, public ::testing::WithParamInterface<PresetCase> {};

// The single buffer counted after the preset is the one from RunMlsOnly, so the preset itself
// queued nothing. The calls are then cleared and both timers fired by hand, like ticks still due,
// and neither may start input or output.
TEST_P(PresetDuringACaptureTest, LeavesNoTimerThatStartsACapture) {
  // Keeps the SpeakerInRoom preset from asking its averaging question.
  engine.Settings().AtcEnabled = true;
  Open();
  engine.RunMlsOnly();
  (engine.*GetParam().preset)();
  app.RunUntilIdle();
  ASSERT_EQ(audio.CountOf(C::AddInputBuffer), 1);
  audio.ClearCalls();
  Fake(engine.Watchdog()).Fire();
  Fake(engine.RepeatTimer()).Fire();
  app.RunUntilIdle();
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 0);
  EXPECT_EQ(audio.CountOf(C::WriteOutput), 0);
  EXPECT_EQ(audio.CountOf(C::StartInput), 0);
  EXPECT_FALSE(engine.Watchdog().Enabled());
  EXPECT_FALSE(engine.RepeatTimer().Enabled());
  EXPECT_FALSE(engine.RunState().Running);
  EXPECT_EQ(host.runCaption, "RUN");
}

// Here the preset arrives between two captures: the first is complete and the repeat timer is
// armed for the next. That pending tick must not measure with the settings of the preset.
TEST_P(PresetDuringACaptureTest, LeavesNoRepeatTickOfARepeatingRun) {
  engine.Settings().AtcEnabled = true;
  engine.ToggleRepeat();
  Open();
  engine.RunMlsOnly();
  Complete(Wire(0));
  // Without an armed timer there would be no pending tick to cancel, and the test would prove
  // nothing.
  ASSERT_TRUE(engine.RepeatTimer().Enabled());
  (engine.*GetParam().preset)();
  app.RunUntilIdle();
  audio.ClearCalls();
  Fake(engine.RepeatTimer()).Fire();
  Fake(engine.Watchdog()).Fire();
  app.RunUntilIdle();
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 0);
  EXPECT_EQ(audio.CountOf(C::WriteOutput), 0);
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetDuringACaptureTest,
                         ::testing::Values(PresetCase{"SpeakerInRoom", &measure::MeasurementEngine::RunSpeakerInRoom},
                                           PresetCase{"DirectElectric", &measure::MeasurementEngine::RunDirectElectric}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarvel::testing
