/*
 * Checks the settings commands: what each writes to the store, which menu fields it changes, when
 * it asks first and what it does to open devices and measured data. The table-driven test compares
 * the whole menu state with the known state at start, so side effects on other settings show up as
 * well. The remaining tests cover the questions and their refusal, and the difference between
 * closed devices, where a setting is just recorded, and open ones, where some changes reopen them.
 * Unless a test queues an answer, questions are answered Yes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "dsp/fft.h"
#include "measure/process_values.h"
#include "measure/settings_items.h"
#include "tests/measure/engine_fixture.h"

namespace quarvel::testing {
namespace {

using C = FakeWaveAudio::Call;
using Engine = measure::MeasurementEngine;

// The amplitude is 32767 * 10^(dB/20), rounded. For example, -6 dB gives 32767 * 0.50119 = 16422
// and -20 dB gives 3276.7, rounded to 3277.
TEST(OutputLevelItems, AreTheFullScaleAmplitudeAtTheirDecibels) {
  // Read in step with kOutputLevelItems, so a change in the order of the items has to be made here
  // too.
  const double decibels[] = {0.0, -3.0, -6.0, -10.0, -20.0};
  for (std::size_t i = 0; i < std::size(decibels); ++i) {
    SCOPED_TRACE(measure::kOutputLevelItems[i].caption);
    EXPECT_EQ(measure::kOutputLevelItems[i].value, std::lround(32767.0 * std::pow(10.0, decibels[i] / 20.0)));
  }
}

// The menus after the devices first open, every field written out.
measure::TSettingsMenus MenusAtStart() {
  measure::TSettingsMenus menus;
  menus.mlsOrder = 12;
  menus.sampleRate = 44100;
  menus.fftSize = 4096;
  menus.averages = 1;
  // The -6 dB item of the output levels.
  menus.outputAmplitude = 16422;
  menus.atcOffset = 0;
  menus.atc = false;
  menus.repeat = false;
  menus.resetAverages = false;
  menus.showWarnings = true;
  // Order 12 is below the 16 that the smooth items need.
  menus.smoothEnabled = false;
  return menus;
}

// One settings command, what it leaves in the store and how the menus differ from the start.
struct StoredCase {
  const char* name;
  std::function<void(Engine&)> command;
  const char* valueName;
  // The alternative held here also decides whether the test reads the store as a bool or as an
  // integer.
  std::variant<std::int32_t, bool> stored;
  // Edits a copy of the start menus, so a case names just the fields its command should change.
  std::function<void(measure::TSettingsMenus&)> changed;
};
// Named in the test's name and log, not as a dump of its bytes.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredValueTest : public EngineTest, public ::testing::WithParamInterface<StoredCase> {};

// All menu fields are compared, not only the one the command is for, so a command that disturbs
// another setting fails here. The store must hold exactly one value afterwards, which rules out
// stray writes in the same way.
TEST_P(StoredValueTest, CommandWritesItsValueAndShowsTheMenus) {
  const StoredCase& c = GetParam();
  Open();
  c.command(engine);
  if (std::holds_alternative<bool>(c.stored)) {
    EXPECT_EQ(store.ReadBool(c.valueName), std::optional<bool>(std::get<bool>(c.stored)));
  } else {
    EXPECT_EQ(store.ReadInteger(c.valueName), std::optional<std::int32_t>(std::get<std::int32_t>(c.stored)));
  }
  EXPECT_EQ(store.size(), 1u);
  EXPECT_GE(host.Count("ShowSettingsMenus"), 1);
  measure::TSettingsMenus expected = MenusAtStart();
  c.changed(expected);
  EXPECT_EQ(host.menus.mlsOrder, expected.mlsOrder);
  EXPECT_EQ(host.menus.sampleRate, expected.sampleRate);
  EXPECT_EQ(host.menus.fftSize, expected.fftSize);
  EXPECT_EQ(host.menus.averages, expected.averages);
  EXPECT_EQ(host.menus.outputAmplitude, expected.outputAmplitude);
  EXPECT_EQ(host.menus.atcOffset, expected.atcOffset);
  EXPECT_EQ(host.menus.atc, expected.atc);
  EXPECT_EQ(host.menus.repeat, expected.repeat);
  EXPECT_EQ(host.menus.resetAverages, expected.resetAverages);
  EXPECT_EQ(host.menus.showWarnings, expected.showWarnings);
  EXPECT_EQ(host.menus.smoothEnabled, expected.smoothEnabled);
}

using Menus = measure::TSettingsMenus;

// Each stored value differs from the setting at start, so a command that did nothing would fail
// its case.
INSTANTIATE_TEST_SUITE_P(
    Commands, StoredValueTest,
    ::testing::Values(
        StoredCase{"MlsSize", [](Engine& e) { e.ChooseMlsSize(14); }, "MLS Traps", std::int32_t{14},
                   [](Menus& m) { m.mlsOrder = 14; }},
        StoredCase{"MlsSizeSixtyFourK", [](Engine& e) { e.ChooseMlsSize(16); }, "MLS Traps", std::int32_t{16},
                   [](Menus& m) {
                     // The one case with two changed fields: order 16 also enables the smooth
                     // items.
                     m.mlsOrder = 16;
                     m.smoothEnabled = true;
                   }},
        StoredCase{"SampleRate", [](Engine& e) { e.ChooseSampleRate(22050); }, "SAMPLERATE", std::int32_t{22050},
                   [](Menus& m) { m.sampleRate = 22050; }},
        StoredCase{"Averaging", [](Engine& e) { e.ChooseAveraging(8); }, "Mittelung", std::int32_t{8},
                   [](Menus& m) { m.averages = 8; }},
        StoredCase{"OutputLevel", [](Engine& e) { e.ChooseOutputLevel(3277); }, "MLSVOL", std::int32_t{3277},
                   [](Menus& m) { m.outputAmplitude = 3277; }},
        StoredCase{"AtcMode", [](Engine& e) { e.ChooseAtcMode(-20); }, "ATC OFFSET", std::int32_t{-20},
                   [](Menus& m) { m.atcOffset = -20; }},
        StoredCase{"Atc", [](Engine& e) { e.ToggleAtc(); }, "ATC", true, [](Menus& m) { m.atc = true; }},
        StoredCase{"Repeat", [](Engine& e) { e.ToggleRepeat(); }, "REPEAT", true, [](Menus& m) { m.repeat = true; }},
        StoredCase{"ResetAverages", [](Engine& e) { e.ToggleResetAverages(); }, "Averages Reset", true,
                   [](Menus& m) { m.resetAverages = true; }},
        StoredCase{"ShowWarnings", [](Engine& e) { e.ToggleShowWarnings(); }, "WARNINGS", false,
                   [](Menus& m) { m.showWarnings = false; }},
        StoredCase{"FftSize", [](Engine& e) { e.ChooseFftSize(16384); }, "FFT SIZE", std::int32_t{16384},
                   [](Menus& m) { m.fftSize = 16384; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The second toggle must store false and not just drop the value. The devices are never opened
// here, so toggling and showing the menus have to work without them.
TEST_F(EngineTest, TogglesFlipBackAndForth) {
  engine.ToggleAtc();
  engine.ToggleAtc();
  EXPECT_FALSE(engine.Settings().AtcEnabled);
  EXPECT_EQ(store.ReadBool("ATC"), std::optional<bool>(false));
  engine.ToggleShowWarnings();
  EXPECT_FALSE(engine.Settings().ShowWarnings);
  EXPECT_FALSE(host.menus.showWarnings);
}

// The size question, and whether it is asked, for each state of the two flags.
struct SizeQuestionCase {
  bool skipSizeWarning;
  bool showWarnings;
  bool asked;
};

// Covers all four combinations of the flags; the question appears only with the skip flag down and
// warnings on. The command returns true in each case, either because nothing was asked or because
// the answer was Yes.
TEST_F(EngineTest, MlsSizeAsksUnlessSkippedOrWarningsAreOff) {
  const SizeQuestionCase cases[] = {{false, true, true}, {true, true, false}, {false, false, false}, {true, false, false}};
  for (const SizeQuestionCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "skip " << c.skipSizeWarning << " warnings " << c.showWarnings);
    dialogs.shownMessages.clear();
    // Has to be set again in each pass, as the size change clears it.
    engine.RunState().SkipSizeWarning = c.skipSizeWarning;
    engine.Settings().ShowWarnings = c.showWarnings;
    EXPECT_TRUE(engine.ChooseMlsSize(13));
    ASSERT_EQ(dialogs.shownMessages.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(dialogs.shownMessages[0].text, "Changing MLS size voids data. Continue anyway?");
      EXPECT_EQ(dialogs.shownMessages[0].caption, "Changing MLS Size");
      EXPECT_EQ(dialogs.shownMessages[0].icon, platform::MessageIcon::Question);
      EXPECT_EQ(dialogs.shownMessages[0].buttons, platform::MessageButtons::YesNo);
    }
    EXPECT_FALSE(engine.RunState().SkipSizeWarning);  // only the next change is spared
  }
}

// A refusal returns false before anything is written, shown or reopened, so callers can rely on
// the old size being fully in place.
TEST_F(EngineTest, NoToTheSizeQuestionChangesNothing) {
  Open();
  dialogs.messageAnswers = {platform::MessageResult::No};
  EXPECT_FALSE(engine.ChooseMlsSize(16));
  EXPECT_EQ(measure::GetMlsOrder(), 12);
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(host.Count("ShowSettingsMenus"), 0);
  EXPECT_TRUE(audio.calls().empty());
}

TEST_F(EngineTest, MlsSizeWithDevicesOpenReopensThenShowsTheFullWindow) {
  engine.Settings().ShowWarnings = false;
  Open();
  engine.ChooseMlsSize(13);
  // Order 13 gives 2^13 = 8192 samples.
  EXPECT_EQ(engine.TimeData().BlockSize, 8192);
  EXPECT_EQ(audio.CountOf(C::OpenInput), 1);
  ASSERT_FALSE(host.events.empty());
  // Must be the last event, because the full window has to be shown after the reopening is done
  // with the new block size.
  EXPECT_EQ(host.events.back(), "Full1Click");
}

TEST_F(EngineTest, MlsSizeBeforeTheDevicesOpenPreparesNothing) {
  // Spares this change the size question, so no message is involved.
  engine.RunState().SkipSizeWarning = true;
  engine.ChooseMlsSize(17);
  EXPECT_EQ(measure::GetMlsOrder(), 17);
  EXPECT_TRUE(audio.calls().empty());
  EXPECT_EQ(host.Count("Full1Click"), 0);
}

TEST_F(EngineTest, SmoothItemsAreEnabledOnlyAtSixtyFourAndOneTwentyEightK) {
  engine.Settings().ShowWarnings = false;
  for (const measure::TSettingsItem& item : measure::kMlsSizeItems) {
    SCOPED_TRACE(item.caption);
    engine.ChooseMlsSize(static_cast<std::int16_t>(item.value));
    // The same limit as for the smooth run: order 16, or 65536 samples, is the first that allows
    // it.
    EXPECT_EQ(host.menus.smoothEnabled, item.value > 15);
    EXPECT_EQ(host.menus.mlsOrder, item.value);
  }
  // Going from 16 down to 15 shows that the flag is also cleared again, whatever order the items
  // have.
  engine.ChooseMlsSize(16);
  EXPECT_TRUE(host.menus.smoothEnabled);
  engine.ChooseMlsSize(15);
  EXPECT_FALSE(host.menus.smoothEnabled);
}

struct RateQuestionCase {
  bool devicesOpen;
  bool showWarnings;
  bool asked;
};

TEST_F(EngineTest, SampleRateAsksOnlyWithDevicesOpenAndWarningsOn) {
  // The closed case has to come first, because the loop opens the devices and never closes them.
  const RateQuestionCase cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
  for (const RateQuestionCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "open " << c.devicesOpen << " warnings " << c.showWarnings);
    if (c.devicesOpen && !engine.RunState().DevicesOpen) Open();
    dialogs.shownMessages.clear();
    engine.Settings().ShowWarnings = c.showWarnings;
    // The same rate is chosen in each pass, so the last one also shows that the question comes
    // even when the rate stays at 32000.
    EXPECT_TRUE(engine.ChooseSampleRate(32000));
    ASSERT_EQ(dialogs.shownMessages.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(dialogs.shownMessages[0].text, "Changing the samplerate voids memory data, Proceed anyway?");
      EXPECT_EQ(dialogs.shownMessages[0].caption, "Quarvel");
      EXPECT_EQ(dialogs.shownMessages[0].icon, platform::MessageIcon::Question);
    }
  }
}

TEST_F(EngineTest, NoToTheRateQuestionChangesNothing) {
  Open();
  dialogs.messageAnswers = {platform::MessageResult::No};
  EXPECT_FALSE(engine.ChooseSampleRate(8000));
  EXPECT_EQ(measure::GetSampleRate(), 44100);
  EXPECT_FALSE(store.Contains("SAMPLERATE"));
  EXPECT_TRUE(audio.calls().empty());
}

// The order matters as much as the result: the old response must already be zero when the view
// redraws, and that redraw must come before the input is closed. The callback checks both at the
// moment of the redraw, since afterwards the order could no longer be seen.
TEST_F(EngineTest, SampleRateChangeClearsTheResponseBeforeReopening) {
  engine.Settings().ShowWarnings = false;
  Open();
  // Nonzero samples, so that the zeros found later can only come from the clearing.
  engine.TimeData().ImpulseResponse.assign(4096, 5.0);
  bool checked = false;
  host.onRedraw = [&] {
    checked = true;
    EXPECT_TRUE(std::ranges::all_of(engine.TimeData().ImpulseResponse, [](double v) { return v == 0.0; }));
    EXPECT_EQ(audio.CountOf(C::CloseInput), 0);
  };
  engine.ChooseSampleRate(48000);
  // Without this, a redraw that never happened would skip the checks in the callback unnoticed.
  EXPECT_TRUE(checked);
  EXPECT_EQ(audio.inputFormat().samplesPerSec, 48000u);
  EXPECT_EQ(audio.outputFormat().samplesPerSec, 48000u);
}

TEST_F(EngineTest, AveragingShowsItsCaptionAndRestartsTheCount) {
  Open();
  for (const measure::TSettingsItem& item : measure::kAveragingItems) {
    SCOPED_TRACE(item.caption);
    // A count of 3 stands for an average in progress; captures taken under the old setting must
    // not count towards the new one.
    engine.TimeData().CapturesDone = 3;
    engine.ChooseAveraging(item.value);
    EXPECT_EQ(host.averagingStatus, "AV: " + std::string(item.caption));
    EXPECT_EQ(engine.TimeData().CapturesDone, 0);
    EXPECT_EQ(engine.Settings().Averages, item.value);
  }
  // The caption of the last item remains after the loop.
  EXPECT_EQ(host.averagingStatus, "AV: THIRTYTWO");
  EXPECT_TRUE(audio.calls().empty());  // nothing is reallocated
  EXPECT_TRUE(dialogs.shownMessages.empty());
}

TEST_F(EngineTest, OutputLevelAndTimeCorrectionReopenWithTheDevicesOpen) {
  Open();
  engine.ChooseOutputLevel(32767);
  // Compared by magnitude, because the sign of the first sample does not matter here.
  EXPECT_EQ(std::abs(engine.TimeData().OutputBuffer[0]), 32767);
  EXPECT_EQ(audio.CountOf(C::OpenOutput), 1);
  engine.ToggleAtc();
  // Time correction records a second channel, so the input has to be reopened in another format.
  EXPECT_EQ(audio.inputFormat().channels, 2);
  EXPECT_EQ(engine.TimeData().RecordBuffer.size(), 6u * 4096u);
  engine.ChooseAtcMode(-20);
  // The two openings come from the output level and the time correction toggle; the mode change
  // adds none.
  EXPECT_EQ(audio.CountOf(C::OpenInput), 2);  // the mode keeps the devices as they are
}

// The FFT is prepared for the new size right away in both states, while the redraw needs open
// devices. The count therefore goes from 0 to 1 over the two changes.
TEST_F(EngineTest, FftSizePreparesTheEngineAndRedrawsOnlyWithDevicesOpen) {
  engine.ChooseFftSize(8192);
  EXPECT_EQ(dsp::PreparedFftSize(), 8192);
  EXPECT_EQ(measure::GetFftSize(), 8192);
  EXPECT_EQ(host.Count("RedrawTimeView"), 0);
  Open();
  engine.ChooseFftSize(16384);
  EXPECT_EQ(dsp::PreparedFftSize(), 16384);
  EXPECT_EQ(host.Count("RedrawTimeView"), 1);
  // A smooth analysis sets the size directly; the checked item stays.
  measure::SetFftSize(32768);
  // The menu keeps showing the chosen 16384 although the size in use is now 32768, so it cannot be
  // read from the current FFT size.
  EXPECT_EQ(engine.SettingsMenus().fftSize, 16384);
}

}  // namespace
}  // namespace quarvel::testing
