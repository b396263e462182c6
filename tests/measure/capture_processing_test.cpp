#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <span>

#include "tests/measure/engine_fixture.h"

namespace quarvel::testing {
namespace {

using C = FakeWaveAudio::Call;

constexpr std::int32_t kAmplitude = 16422;

// The playback runs on without a break, so every analysed block is a clean period whatever
// the latency, and a wire gives the played amplitude to rounding.
constexpr double kPeakTolerance = 1e-9 * kAmplitude;

struct MonoCase {
  std::ptrdiff_t latency;
};
void PrintTo(const MonoCase& c, std::ostream* os) { *os << "Latency" << c.latency; }

class MonoWireTest : public EngineTest, public ::testing::WithParamInterface<MonoCase> {};

TEST_P(MonoWireTest, ImpulseLandsAtTheLatencyWithTheOutputAmplitude) {
  const std::ptrdiff_t latency = GetParam().latency;
  Open();
  engine.RunMlsOnly();
  Complete(Wire(latency));
  const measure::TTimeData& data = engine.TimeData();
  EXPECT_EQ(data.PeakPosition, latency + 1);
  EXPECT_NEAR(data.Peak, kAmplitude, kPeakTolerance);
  EXPECT_EQ(data.ImpulseResponse[N() - 1], 0.0);
  EXPECT_TRUE(data.DataValid);
  EXPECT_FALSE(data.LevelTooLow);
  EXPECT_EQ(data.CapturesDone, 0);
  EXPECT_TRUE(std::ranges::all_of(data.Accumulator, [](double v) { return v == 0.0; }));
  EXPECT_EQ(host.ledPeak, kAmplitude);
  EXPECT_TRUE(host.againVisible);
  EXPECT_EQ(host.Count("RedrawTimeView"), 1);
  EXPECT_FALSE(engine.RunState().Running);
  EXPECT_FALSE(engine.Watchdog().Enabled());
  EXPECT_EQ(audio.CountOf(C::StopInput), 1);
}

INSTANTIATE_TEST_SUITE_P(Latencies, MonoWireTest, ::testing::Values(MonoCase{0}, MonoCase{1}, MonoCase{37}),
                         ::testing::PrintToStringParamName());

struct AtcCase {
  std::ptrdiff_t latency;        // of the recording behind the playback
  std::ptrdiff_t extraDelay;     // of the measurement channel behind the reference
  std::int32_t offset;           // AtcOffset
  bool silentReference;
  std::int32_t expectedPosition;  // with N = 4096, L = 4095
};
void PrintTo(const AtcCase& c, std::ostream* os) {
  *os << "Latency" << c.latency << "_Extra" << c.extraDelay << (c.offset == 0 ? "_CorrectTime" : "_CorrectDirect")
      << (c.silentReference ? "_SilentReference" : "");
}

class AtcWireTest : public EngineTest, public ::testing::WithParamInterface<AtcCase> {};

TEST_P(AtcWireTest, ReferenceFixesTheTimeOrigin) {
  const AtcCase c = GetParam();
  engine.Settings().AtcEnabled = true;
  engine.Settings().AtcOffset = c.offset;
  Open();
  engine.RunMlsOnly();
  const auto recording = Recording(
      [&](std::ptrdiff_t j) { return Out(j - c.latency - c.extraDelay); },
      [&](std::ptrdiff_t j) { return c.silentReference ? 0 : Out(j - c.latency); });
  Complete(recording);
  EXPECT_EQ(engine.TimeData().PeakPosition, c.expectedPosition);
  EXPECT_NEAR(engine.TimeData().Peak, kAmplitude, kPeakTolerance);
  // The LEDs show the reference channel.
  EXPECT_EQ(host.ledPeak, c.silentReference ? 0 : kAmplitude);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AtcWireTest,
    ::testing::Values(AtcCase{0, 0, 0, false, 4095},     // "CORRECT TIME": the last lag
                      AtcCase{300, 0, 0, false, 4095},   // whatever the latency
                      AtcCase{300, 0, -20, false, 20},   // "CORRECT DIRECT": lag 19
                      AtcCase{5, 7, 0, false, 7},        // k more samples: lag k - 1
                      AtcCase{5, 7, -20, false, 27},     // lag k + 19
                      AtcCase{0, 1, 0, true, 2},         // silent reference: block from frame N
                      AtcCase{0, 0, -20, true, 21}),     // ... plus the offset
    ::testing::PrintToStringParamName());

// A loaded time file fills all N elements; its last one must not pass for the reference's peak.
TEST_F(EngineTest, LastElementOfALoadedResponseDoesNotMoveTheTimeOrigin) {
  engine.Settings().AtcEnabled = true;
  Open();
  engine.TimeData().ImpulseResponse.back() = 1.0e9;
  engine.TimeData().DataValid = true;
  engine.RunMlsOnly();
  Complete(Wire(300));
  EXPECT_EQ(engine.TimeData().PeakPosition, 4095);
  EXPECT_EQ(engine.TimeData().ImpulseResponse.back(), 0.0);
  EXPECT_NEAR(engine.TimeData().Peak, kAmplitude, kPeakTolerance);
}

struct ClipCase {
  const char* name;
  bool atc;
  std::ptrdiff_t frame;  // where the loud sample is recorded
  bool inReference;
  std::int16_t value;
  bool clipped;
};
// Named in the test's name and log, not as a dump of its bytes.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class ClipTest : public EngineTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipTest, OnlyTheMeasurementBlockCanClip) {
  const ClipCase c = GetParam();
  engine.Settings().AtcEnabled = c.atc;
  Open();
  engine.RunMlsOnly();
  auto recording = Wire(0);
  const std::size_t index = c.atc ? 2 * static_cast<std::size_t>(c.frame) + (c.inReference ? 0 : 1)
                                  : static_cast<std::size_t>(c.frame);
  recording[index] = c.value;
  Complete(recording);
  const bool boxShown = std::ranges::any_of(dialogs.shownMessages, [](const auto& m) {
    return m.text == "INPUT CLIPPING!! REDUCE LEVEL AND TRY AGAIN" && m.caption.empty() &&
           m.icon == platform::MessageIcon::Error;
  });
  EXPECT_EQ(boxShown, c.clipped);
  EXPECT_EQ(engine.TimeData().DataValid, !c.clipped);
  EXPECT_TRUE(host.againVisible);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, ClipTest,
    ::testing::Values(ClipCase{"MinusFullScale", false, 4096 + 100, false, -32768, true},
                      ClipCase{"ExactlyTheLimit", false, 4096 + 4094, false, 32752, false},
                      ClipCase{"OneAbove", false, 8191, false, 32753, true},
                      ClipCase{"InTheSettlingHalf", false, 10, false, -32768, false},
                      ClipCase{"AtcMeasurementChannel", true, 4096 + 1 + 50, false, 32767, true},
                      ClipCase{"AtcReferenceOnly", true, 4096 + 1 + 50, true, 32767, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, LedsShowTheLargestOfTheWholeRecordingEvenOutsideTheBlock) {
  Open();
  engine.RunMlsOnly();
  auto recording = Wire(0);
  recording[3] = -32768;
  Complete(recording);
  EXPECT_EQ(host.ledPeak, 32768);
}

TEST_F(EngineTest, ClippedThirdOfFourCapturesDiscardsTheAverageAndStartsNoFourth) {
  engine.ChooseAveraging(4);
  engine.ToggleRepeat();
  Open();
  engine.RunFft10();
  Complete(Wire(0));
  Complete(Wire(0));
  auto loud = Wire(0);
  loud[4096 + 9] = 32767;
  Complete(loud);
  const measure::TTimeData& data = engine.TimeData();
  EXPECT_EQ(data.CapturesDone, 2);
  EXPECT_TRUE(std::ranges::all_of(data.Accumulator, [](double v) { return v == 0.0; }));
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 3);
  EXPECT_EQ(audio.queuedInput(), nullptr);
  EXPECT_FALSE(engine.Settings().RepeatRuns);
  EXPECT_FALSE(host.menus.repeat);
  EXPECT_EQ(store.ReadBool("REPEAT"), std::optional<bool>(true));  // the stored value stays
  EXPECT_FALSE(engine.RunState().AnyRequest());
  EXPECT_TRUE(engine.RunState().Running);
  EXPECT_EQ(host.runCaption, "STOP");
  EXPECT_TRUE(host.setupEnabled);
  EXPECT_FALSE(data.DataValid);
  EXPECT_EQ(host.Count("FFTClick"), 0);

  engine.RunFft10();  // the next run command only ends the run
  EXPECT_FALSE(engine.RunState().Running);
  EXPECT_EQ(host.runCaption, "RUN");
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 3);
}

// A mono recording whose measurement block is block(i) for i < L, built from the unit
// sequence u(i) = +-1 of the played block, taken circularly.
std::vector<std::int16_t> BlockRecording(std::span<const std::int16_t> played,
                                         const std::function<std::int32_t(std::function<int(std::size_t)>, std::size_t)>& block) {
  const std::size_t n = played.size() / 2;
  const auto unit = [&](std::size_t i) { return played[n + i % (n - 1)] > 0 ? 1 : -1; };
  std::vector<std::int16_t> recording(2 * n, 0);
  for (std::size_t i = 0; i + 1 < n; ++i) recording[n + i] = static_cast<std::int16_t>(block(unit, i));
  return recording;
}

struct LevelCase {
  std::int16_t level;
  bool tooLow;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << "Peak" << c.level; }

class InputLevelTest : public EngineTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(InputLevelTest, PeakNotAboveTwoWarnsAndOpensNoFrequencyWindow) {
  const LevelCase c = GetParam();
  Open();
  engine.RunDirect();
  // level times the unit sequence: the peak is `level` at lag 0, exactly.
  Complete(BlockRecording(audio.OutputSamples(), [&](auto unit, std::size_t i) { return c.level * unit(i); }));
  const measure::TTimeData& data = engine.TimeData();
  EXPECT_EQ(data.Peak, c.level);
  EXPECT_EQ(data.PeakPosition, 1);
  EXPECT_EQ(data.LevelTooLow, c.tooLow);
  EXPECT_TRUE(data.DataValid);
  const bool warned = std::ranges::any_of(dialogs.shownMessages, [](const auto& m) {
    return m.caption == "Input Level not high enough" && m.text == "Check connections and Windowsmixer settings." &&
           m.icon == platform::MessageIcon::Information;
  });
  EXPECT_EQ(warned, c.tooLow);
  EXPECT_EQ(host.Count("FFTClick"), c.tooLow ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, InputLevelTest, ::testing::Values(LevelCase{2, true}, LevelCase{3, false}),
                         ::testing::PrintToStringParamName());

TEST_F(EngineTest, EqualLargestMagnitudesNameTheFirstPosition) {
  Open();
  engine.RunMlsOnly();
  // The sequence minus itself five samples later, circularly: lags 0 and 5 have equal magnitude.
  Complete(BlockRecording(audio.OutputSamples(), [](auto unit, std::size_t i) {
    return 1000 * (unit(i) - unit(i + 4095 - 5));
  }));
  const measure::TTimeData& data = engine.TimeData();
  EXPECT_EQ(data.PeakPosition, 1);
  EXPECT_EQ(std::fabs(data.ImpulseResponse[5]), data.Peak);
}

TEST_F(EngineTest, ResetAveragesFallsBackToOneCaptureAfterTheFirstMeasurement) {
  engine.ChooseAveraging(16);
  engine.ToggleResetAverages();
  Open();
  engine.RunMlsOnly();
  for (int i = 0; i < 16; ++i) Complete(Wire(0));
  EXPECT_EQ(engine.Settings().Averages, 1);
  EXPECT_EQ(host.averagingStatus, "AV: NONE");
  EXPECT_EQ(store.ReadInteger("Mittelung"), std::optional<std::int32_t>(1));
  EXPECT_EQ(host.menus.averages, 1);
  EXPECT_NEAR(engine.TimeData().Peak, kAmplitude, kPeakTolerance);
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 16);
}

TEST_F(EngineTest, AveragingDividesTheSumOfTheCaptures) {
  engine.ChooseAveraging(4);
  Open();
  engine.RunMlsOnly();
  const double gains[] = {1.0, 0.5, 0.25, 0.25};
  for (double gain : gains) Complete(Wire(0, gain));
  // The mean gain is 0.5: half the peak of a single full-level capture, up to the rounding
  // of the recorded samples.
  EXPECT_NEAR(engine.TimeData().Peak, 0.5 * kAmplitude, 0.5);
  EXPECT_EQ(engine.TimeData().PeakPosition, 1);
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 4);
}

struct HandOffCase {
  const char* name;
  void (measure::MeasurementEngine::*command)();
  std::int16_t order;                 // before the command; the smooth analysis needs 64 k
  std::vector<std::string> expected;  // window-side calls after the measurement, in order
};
// Named in the test's name and log, not as a dump of its bytes.
void PrintTo(const HandOffCase& c, std::ostream* os) { *os << c.name; }

class HandOffTest : public EngineTest, public ::testing::WithParamInterface<HandOffCase> {};

TEST_P(HandOffTest, RunModeChoosesAnalysisWindowAndFrequencyWindow) {
  const HandOffCase& c = GetParam();
  measure::SetMlsOrder(c.order);
  Open();
  (engine.*c.command)();
  host.events.clear();
  // Every capture of the average ("SPEAKER IN ROOM" takes eight).
  while (audio.queuedInput() != nullptr) Complete(Wire(0));
  EXPECT_TRUE(engine.TimeData().DataValid);
  std::vector<std::string> windowCalls;
  for (const std::string& e : host.events) {
    if (e == "RedrawTimeView" || e.ends_with("Click") || e == "ComputeResponse") windowCalls.push_back(e);
  }
  EXPECT_EQ(windowCalls, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, HandOffTest,
    ::testing::Values(
        HandOffCase{"MlsOnly", &measure::MeasurementEngine::RunMlsOnly, 12, {"RedrawTimeView"}},
        HandOffCase{"Direct", &measure::MeasurementEngine::RunDirect, 12, {"FFTClick"}},
        HandOffCase{"Fft10", &measure::MeasurementEngine::RunFft10, 12, {"N10ms100Hz1Click", "FFTClick"}},
        HandOffCase{"Fft20", &measure::MeasurementEngine::RunFft20, 12, {"DEFAULT1Click", "FFTClick"}},
        HandOffCase{"Smooth", &measure::MeasurementEngine::RunSmooth, 16, {"SMOOTH2Click", "OVERLAY1Click"}},
        HandOffCase{"SpeakerInRoom", &measure::MeasurementEngine::RunSpeakerInRoom, 12,
                    {"SMOOTH2Click", "OVERLAY1Click"}},
        HandOffCase{"DirectElectric", &measure::MeasurementEngine::RunDirectElectric, 15,
                    {"DEFAULT1Click", "FFTClick"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, RepeatingRunOpensOneWindowAndRecomputesItAfterwards) {
  engine.ToggleRepeat();
  Open();
  engine.RunFft20();
  EXPECT_EQ(engine.RepeatTimer().Interval(), 50);
  for (int measurement = 0; measurement < 3; ++measurement) {
    Complete(Wire(0));
    ASSERT_TRUE(engine.RepeatTimer().Enabled());
    EXPECT_TRUE(engine.RunState().FreqWindowLive);
    Fake(engine.RepeatTimer()).Fire();
    EXPECT_FALSE(engine.RepeatTimer().Enabled());  // one shot
  }
  EXPECT_EQ(host.Count("FFTClick"), 1);
  EXPECT_EQ(host.Count("ComputeResponse"), 2);
  EXPECT_EQ(host.Count("DEFAULT1Click"), 3);
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 4);
  EXPECT_TRUE(engine.RunState().Running);
}

TEST_F(EngineTest, LowLevelInARepeatingRunSchedulesTheNextButOpensNothing) {
  engine.ToggleRepeat();
  Open();
  engine.RunFft20();
  Complete(Wire(0, 0.0));
  EXPECT_TRUE(engine.TimeData().LevelTooLow);
  EXPECT_TRUE(engine.RepeatTimer().Enabled());
  EXPECT_FALSE(engine.RunState().FreqWindowLive);
  EXPECT_EQ(host.Count("FFTClick"), 0);
  EXPECT_EQ(engine.TimeData().PeakPosition, 0);  // an all-zero response has no peak
}

TEST_F(EngineTest, RefreshRunComputesIntoTheOpenWindowOnce) {
  Open();
  engine.RunFft10();
  Complete(Wire(0));
  ASSERT_EQ(host.Count("FFTClick"), 1);
  engine.RefreshRun();
  Complete(Wire(0));
  EXPECT_EQ(host.Count("FFTClick"), 1);
  EXPECT_EQ(host.Count("ComputeResponse"), 1);
  EXPECT_FALSE(engine.RunState().RefreshRequested);
}

// "AGAIN" in a frequency window after "MLS ONLY": that measurement goes into the window,
// and the refresh ends with it, also when the level was too low to show anything.
TEST_F(EngineTest, ARefreshInARunWithoutFrequencyResponseComputesIntoTheWindowOnce) {
  Open();
  for (const double level : {1.0, 0.0}) {
    SCOPED_TRACE(level);
    host.events.clear();
    engine.RunMlsOnly();
    Complete(Wire(0));
    engine.RefreshRun();
    Complete(Wire(0, level));
    EXPECT_EQ(host.Count("ComputeResponse"), level > 0 ? 1 : 0);
    EXPECT_FALSE(engine.RunState().RefreshRequested);
    engine.RunFft10();
    Complete(Wire(0));
    EXPECT_EQ(host.Count("FFTClick"), 1);  // a window of its own
    EXPECT_EQ(host.Count("ComputeResponse"), level > 0 ? 1 : 0);
  }
}

TEST_F(EngineTest, BufferHandedBackByAPreparationIsNoMeasurement) {
  Open();
  engine.RunMlsOnly();
  engine.PrepareMeasurement();  // e.g. a preset changing the MLS size mid-capture
  app.RunUntilIdle();
  EXPECT_EQ(audio.CountOf(C::StopInput), 1);  // only the preparation's own
  EXPECT_FALSE(engine.TimeData().DataValid);
  EXPECT_EQ(host.Count("ShowAgainItem"), 0);
  EXPECT_EQ(engine.TimeData().CapturesDone, 0);
}

// The LEDs see the first 2N values of the level channel: mono samples, or the reference's
// frames with time correction; nothing after them and never the measurement channel.
struct LedCase {
  const char* name;
  bool atc;
  std::ptrdiff_t frame;
  bool measurementChannel;
  std::int32_t shown;
};
// Named in the test's name and log, not as a dump of its bytes.
void PrintTo(const LedCase& c, std::ostream* os) { *os << c.name; }

class LedScanTest : public EngineTest, public ::testing::WithParamInterface<LedCase> {};

TEST_P(LedScanTest, ShowsTheLargestOfTheFirstTwoNValuesOfTheLevelChannel) {
  const LedCase& c = GetParam();
  engine.Settings().AtcEnabled = c.atc;
  Open();
  engine.RunMlsOnly();
  const Channel loud = [&](std::ptrdiff_t frame) { return frame == c.frame ? 12345 : 0; };
  const Channel silent = [](std::ptrdiff_t) { return 0; };
  Complete(c.measurementChannel ? Recording(loud, silent) : Recording(silent, loud));
  EXPECT_EQ(host.ledPeak, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, LedScanTest,
    ::testing::Values(LedCase{"MonoSecondHalf", false, 4096 + 5, true, 12345},
                      LedCase{"MonoLast", false, 2 * 4096 - 1, true, 12345},
                      LedCase{"AtcReferenceSecondHalf", true, 4096 + 5, false, 12345},
                      LedCase{"AtcReferenceLastScanned", true, 2 * 4096 - 1, false, 12345},
                      LedCase{"AtcReferencePastTheScan", true, 2 * 4096, false, 0},
                      LedCase{"AtcMeasurementChannel", true, 10, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, SetupMenuIsEnabledAgainWhenAMeasurementCompletes) {
  for (const bool repeat : {false, true}) {
    SCOPED_TRACE(repeat);
    if (engine.Settings().RepeatRuns != repeat) engine.ToggleRepeat();
    engine.ChooseAveraging(2);
    Open();
    engine.RunMlsOnly();
    EXPECT_FALSE(host.setupEnabled);
    Complete(Wire(0));
    EXPECT_FALSE(host.setupEnabled);  // the second capture of the average is in flight
    Complete(Wire(0));
    ASSERT_TRUE(engine.TimeData().DataValid);
    EXPECT_TRUE(host.setupEnabled);
    EXPECT_EQ(engine.RepeatTimer().Enabled(), repeat);
    engine.StopRun();
  }
}

TEST_F(EngineTest, AStopWithdrawsARefreshSoTheNextRunOpensItsOwnWindow) {
  Open();
  engine.RefreshRun();  // the stop comes before its measurement is handed to the window
  ASSERT_TRUE(engine.RunState().RefreshRequested);
  engine.StopRun();
  Complete(Wire(0));
  EXPECT_FALSE(engine.RunState().RefreshRequested);
  engine.RunFft10();
  Complete(Wire(0));
  EXPECT_EQ(host.Count("FFTClick"), 1);
  EXPECT_EQ(host.Count("ComputeResponse"), 0);
}

// A device that hands the buffer back part-filled stopped or was lost: what it recorded is no
// measurement, whatever the stop says; after the box (if any) the same capture runs again.
TEST_F(EngineTest, ARecordingCutShortIsNeverProcessedAndTheCaptureRunsAgain) {
  struct CutCase {
    bool atc;
    platform::WaveResult stopResult;
  };
  for (const CutCase c : {CutCase{false, 64}, CutCase{true, 64}, CutCase{false, platform::kWaveOk}}) {
    SCOPED_TRACE(::testing::Message() << c.atc << " " << c.stopResult);
    engine.Settings().AtcEnabled = c.atc;
    engine.ChooseAveraging(2);
    Open();
    engine.RunMlsOnly();
    Complete(Wire(0));
    if (c.stopResult != platform::kWaveOk) audio.Fail(C::StopInput, c.stopResult);
    // Three quarters recorded, the last of them garbage, as a device may leave it when lost.
    auto garbage = Wire(0);
    for (std::size_t i = garbage.size() / 2; i < garbage.size(); ++i) garbage[i] = static_cast<std::int16_t>(i * 7919);
    ASSERT_TRUE(audio.CompleteCapture(std::span(garbage).first(garbage.size() * 3 / 4), true));
    app.RunUntilIdle();
    EXPECT_EQ(dialogs.shownMessages.size(), c.stopResult == platform::kWaveOk ? 0u : 1u);
    EXPECT_FALSE(engine.TimeData().DataValid);
    EXPECT_EQ(engine.TimeData().CapturesDone, 1) << "the cut capture does not count";
    EXPECT_TRUE(engine.RunState().Running);
    EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 3);
    Complete(Wire(0, 0.5));
    EXPECT_TRUE(engine.TimeData().DataValid);
    EXPECT_NEAR(engine.TimeData().Peak, 0.75 * kAmplitude, 5.0) << "the mean of gains 1 and 0.5";
    EXPECT_FALSE(engine.RunState().Running);
  }
}

TEST_F(EngineTest, ARecordingCutShortEndsAStoppedRunWithoutACapture) {
  Open();
  engine.RunMlsOnly();
  engine.StopRun();
  ASSERT_TRUE(audio.CompleteCapture(std::vector<std::int16_t>(100, 1000), true));
  app.RunUntilIdle();
  EXPECT_FALSE(engine.TimeData().DataValid);
  EXPECT_FALSE(engine.RunState().Running);
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), 1);
}

// A capture of an average whose device under test went away, wholly or in part: the run fails
// with a box and no average is made; captures of different but steady levels still average.
struct UnevenCase {
  const char* name;
  std::vector<double> gains;      // of each capture
  std::size_t silentFrom;         // of the last capture's block, in eighths; 8: none
  bool fails;
};

class UnevenAverageTest : public EngineTest, public ::testing::WithParamInterface<UnevenCase> {};

TEST_P(UnevenAverageTest, ASilentPartFailsTheRunAndSteadyLevelsAverage) {
  const UnevenCase c = GetParam();
  engine.ChooseAveraging(static_cast<std::int32_t>(c.gains.size()));
  engine.ToggleRepeat();
  Open();
  engine.RunFft10();
  for (std::size_t k = 0; k < c.gains.size(); ++k) {
    auto recording = Wire(0, c.gains[k]);
    if (k + 1 == c.gains.size()) {
      for (std::size_t i = N() + c.silentFrom * N() / 8; i < 2 * N(); ++i) recording[i] = 0;
    }
    Complete(recording);
  }
  const bool boxed = std::ranges::any_of(dialogs.shownMessages, [](const auto& m) {
    return m.text == measure::MeasurementEngine::kUnevenAverageText && m.icon == platform::MessageIcon::Error;
  });
  EXPECT_EQ(boxed, c.fails);
  EXPECT_EQ(engine.TimeData().DataValid, !c.fails);
  EXPECT_EQ(host.Count("FFTClick"), c.fails ? 0 : 1);
  EXPECT_EQ(audio.CountOf(C::AddInputBuffer), static_cast<int>(c.gains.size()));
  if (c.fails) {
    EXPECT_FALSE(engine.RunState().Running);
    EXPECT_FALSE(engine.RunState().AnyRequest());
    EXPECT_EQ(host.runCaption, "RUN");
    EXPECT_TRUE(host.setupEnabled);
    EXPECT_FALSE(engine.RepeatTimer().Enabled());
    EXPECT_EQ(engine.TimeData().CapturesDone, 0);
    EXPECT_TRUE(std::ranges::all_of(engine.TimeData().Accumulator, [](double v) { return v == 0.0; }));
    // The next run measures anew.
    engine.Settings().RepeatRuns = false;
    engine.RunFft10();
    for (std::size_t k = 0; k < c.gains.size(); ++k) Complete(Wire(0));
    EXPECT_TRUE(engine.TimeData().DataValid);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Captures, UnevenAverageTest,
    ::testing::Values(UnevenCase{"SecondSilent", {1.0, 0.0}, 8, true},
                      UnevenCase{"FirstSilent", {0.0, 1.0}, 8, true},
                      UnevenCase{"SecondCutAfterThreeQuarters", {1.0, 1.0}, 6, true},
                      UnevenCase{"SecondTwentyFiveDecibelsDown", {1.0, 0.056}, 8, true},
                      UnevenCase{"SecondFifteenDecibelsDown", {1.0, 0.178}, 8, false},
                      UnevenCase{"OneCaptureHasNoOthers", {1.0}, 4, false}),
    [](const auto& info) { return std::string(info.param.name); });

// While a device error box is open the watchdog must not start a capture behind it, and no
// second box may follow from it.
TEST_F(EngineTest, NoCaptureStartsBehindTheBoxOfAFailedStop) {
  Open();
  engine.RunMlsOnly();
  int startedBehind = 0;
  dialogs.whileOpen = [&] {
    const int before = audio.CountOf(C::AddInputBuffer);
    Fake(engine.Watchdog()).Fire();
    startedBehind += audio.CountOf(C::AddInputBuffer) - before;
  };
  audio.Fail(C::StopInput, 65);
  Complete(Wire(0));
  EXPECT_EQ(startedBehind, 0);
  EXPECT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_TRUE(engine.TimeData().DataValid) << "after Retry the capture is processed";
  EXPECT_FALSE(engine.RunState().Running);
  EXPECT_EQ(audio.queuedInput(), nullptr);
}

}  // namespace
}  // namespace quarvel::testing
