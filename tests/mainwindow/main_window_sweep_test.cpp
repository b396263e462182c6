/*
 * Drives exponential sweeps through the main window's menus on a simulated rig and checks the
 * impulse response, the distortion, the saved files, the messages and the stored settings. A test
 * that needs other sweep settings than the fixture's writes them to the store before it builds its
 * bench. SWEEP1 returns while the capture is outstanding, so the state during a sweep is checked
 * before Pump and the result after it. Expected values come from closed forms of the simulated
 * device, not from recorded results.
 */
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>

#include "freqwindow/ui/fft_display.h"
#include "mainwindow/impulse_window_setting.h"
#include "mainwindow/sweep_settings.h"
#include "mainwindow/ui/frequency_window_wiring.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/sweep_dialog.h"
#include "platform/memory_settings_store.h"
#include "platform/simrig/rig_errors.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/mainwindow/window_bench.h"
#include "tests/support/temp_dir.h"

namespace quarvel::mainwindow {
namespace {

// Takes an amplitude ratio, hence the factor 20: 0.5 gives -6.02 dB. A ratio of 0 gives minus
// infinity, so callers keep away from zeros of the response.
double Db(double ratio) { return 20.0 * std::log10(ratio); }

struct TextRow {
  double hz;
  double db;
};

// The rows of a text response: every line that is no "*" header and starts with a number.
std::vector<TextRow> TextRows(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<TextRow> rows;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    TextRow row{};
    // The two extractions read the leading columns and leave the rest of the line unread. If
    // either fails, the line adds no row.
    if (!line.empty() && line[0] != '*' && fields >> row.hz >> row.db) rows.push_back(row);
  }
  return rows;
}

platform::MemorySettingsStore SweepStore(const SweepSettings& sweep) {
  platform::MemorySettingsStore store;
  store.WriteInteger("MLSVOL", 16422);  // no help window
  store.WriteBool("ATC", true);
  WriteSweepSettings(store, sweep);
  return store;
}

// The rig as the command line's tests set it: a plain path, no noise, one latency.
platform::simrig::SimulatedRigOptions Rig(platform::simrig::DutModel model, std::vector<double> nonlinear = {}) {
  platform::simrig::SimulatedRigOptions options = testing::ImmediateRig();
  options.model = std::move(model);
  // The coefficients belong to the square and the cube of the signal: {0.1, 0.05} makes y = x +
  // 0.1x² + 0.05x³.
  options.nonlinear = std::move(nonlinear);
  options.noiseDbfs = platform::simrig::kNoNoise;
  return options;
}

// Holds the store and the help viewer that a bench is built on. The benches are locals of the
// tests, so they are gone before these members are destroyed.
class MainWindowSweepTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }

  std::unique_ptr<testing::WindowBench> Bench(platform::simrig::SimulatedRigOptions rig) {
    return std::make_unique<testing::WindowBench>(store, help, std::move(rig));
  }

  // An end of 0 means 0.9 × rate / 2, which is 19845 Hz at 44.1 kHz. Two averages give the failure
  // test a second capture to break after a good first one.
  platform::MemorySettingsStore store = SweepStore({.seconds = 1.0, .fromHz = 10.0, .toHz = 0.0, .levelDb = -6.0,
                                                    .averages = 2});
  testing::RecordingHelpViewer help;
};

TEST_F(MainWindowSweepTest, ASweepFromTheMenuPutsItsResponseIntoTheTimeView) {
  auto bench = Bench(Rig(platform::simrig::DutModel::GainDelay(0.5, 7)));
  ASSERT_TRUE(bench->window->Engine().Settings().AtcEnabled);
  bench->Act("SWEEP1").trigger();
  // The capture reports later: the window goes on meanwhile, its menus resting.
  EXPECT_FALSE(bench->Act("RUN1").isEnabled());
  bench->Pump();
  EXPECT_TRUE(bench->dialogs.shownMessages.empty());
  EXPECT_TRUE(bench->Act("RUN1").isEnabled());
  const measure::TTimeData& data = bench->window->Engine().TimeData();
  EXPECT_TRUE(data.DataValid);
  // Where `quarvel-cli sweep --model gain-delay --gain 0.5 --delay 7 --atc on` puts it, in
  // MLS units at the played level, limited to the swept band.
  EXPECT_EQ(data.PeakPosition, 8);
  // The device's gain 0.5 times full scale 32767 times 0.5012 for -6 dB times 0.9 for the swept
  // part of the band is about 7390. The tolerance is one percent of the played level, 32767 ×
  // 0.5012 = 16422, so about 164.
  EXPECT_NEAR(data.Peak, 0.5 * 32767.0 * std::pow(10.0, -6.0 / 20.0) * 0.9, 0.01 * 16422.0);
  EXPECT_FALSE(bench->window->SweepDistortion().empty());
}

TEST_F(MainWindowSweepTest, TheDistortionFollowsTheClosedFormOfTheRigsNonlinearity) {
  auto bench = Bench(Rig(platform::simrig::DutModel::Wire(), {0.1, 0.05}));
  bench->Act("SWEEP1").trigger();
  bench->Pump();
  ASSERT_TRUE(bench->dialogs.shownMessages.empty());
  // For x = A·sin, the square puts A²/2 into the second harmonic, and the cube puts 3A³/4 into the
  // fundamental and A³/4 into the third. With A = 0.5012 the fundamental g1 is 0.5059, h2 is
  // 0.0248 or -32.1 dB, and h3 is 0.0031 or -50.1 dB.
  const double A = std::pow(10.0, -6.0 / 20.0);
  const double g1 = A + 0.75 * 0.05 * A * A * A;
  const double h2 = 0.1 * A * A / 2 / g1, h3 = 0.05 * A * A * A / 4 / g1;
  int checked = 0;
  for (const analysis::sweep::DistortionPoint& p : bench->window->SweepDistortion()) {
    // The harmonics are optional and are dereferenced below, so a point lacking either one is
    // passed over. The count after the loop keeps the test from passing when nearly all points are
    // skipped.
    if (!p.harmonicDb[0] || !p.harmonicDb[1] || p.hz < 50.0) continue;
    EXPECT_NEAR(*p.harmonicDb[0], Db(h2), 0.2) << p.hz;
    EXPECT_NEAR(*p.harmonicDb[1], Db(h3), 0.2) << p.hz;
    // The sweep keeps THD as a plain ratio while its harmonics are already in dB, so Db is applied
    // to this one alone.
    EXPECT_NEAR(Db(*p.thd), Db(std::hypot(h2, h3)), 0.2) << p.hz;
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST_F(MainWindowSweepTest, TheFrequencyWindowGetsTheSweepsDistortionInDbReTheFundamental) {
  auto bench = Bench(Rig(platform::simrig::DutModel::Wire(), {0.1, 0.05}));
  // Has to be set before FFT2 is triggered: the factory supplies the TFFTDISPLAY that the cast
  // below expects.
  bench->window->SetFrequencyWindowFactory(DesktopFrequencyWindows(*bench->window, store, bench->dialogs));
  bench->Act("SWEEP1").trigger();
  bench->Pump();
  bench->Act("FFT2").trigger();
  auto* display = dynamic_cast<freqwindow::ui::TFFTDISPLAY*>(bench->window->CurrentFrequencyWindow());
  ASSERT_NE(display, nullptr);
  EXPECT_TRUE(display->Action(QStringLiteral("SHOWTHD1"))->isEnabled());
  const auto sweep = bench->window->SweepDistortion();
  const auto& curves = display->Document().Distortion;
  ASSERT_EQ(curves.size(), sweep.size());
  for (std::size_t i = 0; i < sweep.size(); ++i) {
    EXPECT_EQ(curves[i].Hz, sweep[i].hz);
    // Compared as optionals, so a harmonic missing in the sweep must be missing in the curve as
    // well. Columns 0 to 3 are copied unchanged; column 4 is the THD, turned from a ratio into dB
    // on the way.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(curves[i].Db[k], sweep[i].harmonicDb[k]) << sweep[i].hz;
    ASSERT_EQ(curves[i].Db[4].has_value(), sweep[i].thd.has_value()) << sweep[i].hz;
    if (sweep[i].thd) {
      EXPECT_NEAR(*curves[i].Db[4], Db(*sweep[i].thd), 1e-9);
    }
  }
  display->close();
}

// h = 0.5·δ[n − 96] − 0.5·δ[n − 100]: |H(f)| = |sin(4πf / R)|, largest at R / 8. At 96 kHz
// the first peak is 1 ms in, and the magnitude peaks at 12 kHz.
TEST_F(MainWindowSweepTest, ASweepAt96kHzIsShownAnalysedAndSavedAtItsOwnRate) {
  constexpr double kRate = 96000.0;
  std::vector<double> taps(101, 0.0);
  taps[96] = 0.5;
  taps[100] = -0.5;
  WriteSweepSettings(store, {.seconds = 1.0, .fromHz = 10.0, .toHz = 0.0, .levelDb = -6.0, .averages = 1,
                             .rateHz = 96000});
  auto bench = Bench(Rig(platform::simrig::DutModel::Fir(taps)));
  bench->window->SetFrequencyWindowFactory(DesktopFrequencyWindows(*bench->window, store, bench->dialogs));
  bench->Act("SWEEP1").trigger();
  bench->Pump();
  ASSERT_TRUE(bench->dialogs.shownMessages.empty()) << bench->dialogs.shownMessages[0].text;
  EXPECT_TRUE(bench->Act("N44100Sps1").isChecked()) << "the SAMPLERATE item stays";
  // The first tap, at sample 96, is reported one higher, just as the delay of 7 samples is
  // reported at 8 in the gain and delay test.
  EXPECT_EQ(bench->window->Engine().TimeData().PeakPosition, 97);

  // The marker's time must use the sweep's rate: 96 samples are 1 ms at 96 kHz, but would read
  // about 2.18 ms if the checked 44100 item were used.
  bench->Act("SETMARKERONPEAK1").trigger();
  EXPECT_TRUE(bench->window->StatusPanelText(2).startsWith(QStringLiteral("1ms "))) << bench->window->StatusPanelText(2).toStdString();

  testing::TempDir dir;
  bench->Act("FFT2").trigger();
  auto* display = dynamic_cast<freqwindow::ui::TFFTDISPLAY*>(bench->window->CurrentFrequencyWindow());
  ASSERT_NE(display, nullptr);
  // The answer must be queued before SAVE1 is triggered, because the command asks for the file
  // name while the trigger runs.
  bench->dialogs.fileAnswers.push_back(platform::FileDialogAnswer{(dir / "r.frd").string(), 2});
  display->Action(QStringLiteral("SAVE1"))->trigger();
  const std::vector<TextRow> rows = TextRows(dir / "r.frd");
  // With no rows max_element returns the end, so the assertion below has to come before top is
  // dereferenced.
  const auto top = std::ranges::max_element(rows, {}, &TextRow::db);
  ASSERT_NE(top, rows.end());
  // The tolerance is 23.4 Hz, one line of a 4096-point FFT at 96 kHz.
  EXPECT_NEAR(top->hz, kRate / 8.0, kRate / 4096.0);
  int checked = 0;
  for (const TextRow& row : rows) {
    // The sine is zero at 0 Hz and at R / 4 = 24 kHz, where the level in dB runs to minus
    // infinity; these limits stay clear of both. At 4 kHz, for example, the sine is sin(π/6) = 0.5
    // and the expected level is 6.02 dB below the top.
    if (row.hz < 1000.0 || row.hz > 20000.0) continue;
    EXPECT_NEAR(row.db - top->db, Db(std::abs(std::sin(4.0 * std::numbers::pi * row.hz / kRate))), 0.2) << row.hz;
    ++checked;
  }
  EXPECT_GT(checked, 100);
  display->close();

  bench->dialogs.fileAnswers.push_back(platform::FileDialogAnswer{(dir / "r.wav").string(), 3});
  bench->Act("SAVETIMEFILE1").trigger();
  SF_INFO info{};
  SNDFILE* file = sf_open((dir / "r.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(info.samplerate, 96000);
  // The string belongs to the open file and must be read before sf_close. Its length of
  // 0.837104166666667 s is 80362 whole samples at 96 kHz, shorter than the 1 s asked for, and its
  // end of 43200 Hz is 0.9 × 48000.
  const char* comment = sf_get_string(file, SF_STR_COMMENT);
  ASSERT_NE(comment, nullptr);
  // The played length to the sample, as the command line labels it.
  EXPECT_EQ(std::string(comment),
            "Quarvel impulse response, exponential sweep of 0.837104166666667 s from 10 Hz to 43200 Hz, 1 average, "
            "time correction");
  sf_close(file);
}

// The impulse window is checked at the response's rate: a left half of 0.2 ms is 8.8 samples
// at 44.1 kHz, inside a cut 10 samples before the peak, but 19.2 at 96 kHz, which it is not.
TEST_F(MainWindowSweepTest, AShapedWindowIsCheckedAtTheRateOfTheSweepsResponse) {
  std::vector<double> taps(101, 0.0);
  taps[96] = 1.0;
  WriteSweepSettings(store, {.seconds = 1.0, .fromHz = 10.0, .toHz = 0.0, .levelDb = -6.0, .averages = 1,
                             .rateHz = 96000});
  // Just the switch is set; the lengths of 0.2 ms and 5 ms that the message names are the defaults
  // of the setting.
  WriteImpulseWindowSetting(store, {.on = true});
  auto bench = Bench(Rig(platform::simrig::DutModel::Fir(taps)));
  bench->window->SetFrequencyWindowFactory(DesktopFrequencyWindows(*bench->window, store, bench->dialogs));
  bench->Act("SWEEP1").trigger();
  bench->Pump();
  ASSERT_TRUE(bench->dialogs.shownMessages.empty()) << bench->dialogs.shownMessages[0].text;
  const std::int32_t peak = bench->window->Engine().TimeData().PeakPosition;
  // Ten samples before the peak are fewer than the 19.2 of the left half. The right half of 5 ms
  // is 480 samples at 96 kHz and does not fit into 400 either, though its 220.5 at 44.1 kHz would.
  bench->window->SetAnalysisSpan({peak - 10, peak + 400});
  bench->Act("FFT2").trigger();
  ASSERT_EQ(bench->dialogs.shownMessages.size(), 1u);
  EXPECT_NE(bench->dialogs.shownMessages[0].text.find("0.2 ms + 5 ms"), std::string::npos)
      << bench->dialogs.shownMessages[0].text;
  auto* display = dynamic_cast<freqwindow::ui::TFFTDISPLAY*>(bench->window->CurrentFrequencyWindow());
  ASSERT_NE(display, nullptr);
  // A window that does not fit costs the shaping alone: the message appears, and the frequency
  // window still opens, with no window applied.
  EXPECT_FALSE(display->Document().AppliedWindow);
  display->close();
}

// The frequency window's AGAIN and the main window's stay usable while a sweep plays; an MLS
// beside it would take the devices and replace its response.
TEST_F(MainWindowSweepTest, AgainDoesNothingWhileASweepPlays) {
  auto bench = Bench(Rig(platform::simrig::DutModel::Wire(), {0.1}));
  bench->window->SetFrequencyWindowFactory(DesktopFrequencyWindows(*bench->window, store, bench->dialogs));
  // An MLS comes first so that the frequency window has a response to open on before the sweep
  // starts.
  bench->Act("MLSONLY1").trigger();
  bench->Pump();
  bench->Act("FFT2").trigger();
  auto* display = dynamic_cast<freqwindow::ui::TFFTDISPLAY*>(bench->window->CurrentFrequencyWindow());
  ASSERT_NE(display, nullptr);
  bench->Act("SWEEP1").trigger();
  ASSERT_TRUE(bench->window->SweepPlays());
  // Nothing is pumped between SWEEP1 and these two triggers, so the sweep's capture is still
  // outstanding when they arrive.
  display->Action(QStringLiteral("STOP1"))->trigger();
  bench->Act("AGAIN1").trigger();
  EXPECT_FALSE(bench->window->Engine().RunState().Running);
  bench->Pump();
  EXPECT_TRUE(bench->dialogs.shownMessages.empty());
  // An MLS leaves the distortion empty, so a filled one proves that the sweep's response was not
  // replaced.
  EXPECT_FALSE(bench->window->SweepDistortion().empty()) << "the sweep's response is the one shown";
  display->close();
}

TEST_F(MainWindowSweepTest, DuringARepeatedRunSweepOnlyStopsIt) {
  auto bench = Bench(Rig(platform::simrig::DutModel::Wire()));
  bench->Act("REPEAT1").trigger();
  bench->Act("MLSONLY1").trigger();
  ASSERT_TRUE(bench->window->Engine().RunState().Running);
  // The run is still going because of REPEAT1, so this trigger is taken as a stop and must not
  // start a sweep afterwards.
  bench->Act("SWEEP1").trigger();
  bench->Pump();
  EXPECT_FALSE(bench->window->Engine().RunState().Running);
  // Even a linear device leaves distortion points after a sweep, as the gain and delay test shows,
  // so an empty list means that no sweep was measured.
  EXPECT_TRUE(bench->window->SweepDistortion().empty());
  EXPECT_TRUE(bench->Act("RUN1").isEnabled());
}

TEST_F(MainWindowSweepTest, AnMlsReplacesTheSweepAndItsDistortion) {
  auto bench = Bench(Rig(platform::simrig::DutModel::Wire(), {0.1}));
  bench->Act("SWEEP1").trigger();
  bench->Pump();
  ASSERT_FALSE(bench->window->SweepDistortion().empty());
  bench->Act("MLSONLY1").trigger();
  bench->Pump();
  // Distortion belongs to the response on show; if it outlived the sweep, its curves would stand
  // beside an MLS response they were not measured with.
  EXPECT_TRUE(bench->window->SweepDistortion().empty());
}

TEST_F(MainWindowSweepTest, SettingsThatCannotBeMeasuredAreRefusedBeforeAnythingPlays) {
  // Each case breaks one limit and keeps the others: an end below the start where at least 2000 Hz
  // is needed, 40 s against a maximum of 30, and 33 averages, one above the maximum.
  struct Case {
    SweepSettings settings;
    const char* message;
  } cases[] = {
      {{.seconds = 1.0, .fromHz = 1000.0, .toHz = 800.0, .levelDb = -6.0, .averages = 1},
       "A sweep's end must lie at least an octave above its start; 1000 Hz to 800 Hz does not."},
      {{.seconds = 40.0, .fromHz = 10.0, .toHz = 0.0, .levelDb = -6.0, .averages = 1},
       "A sweep lasts from 0.5 to 30 s, not 40 s."},
      {{.seconds = 1.0, .fromHz = 10.0, .toHz = 0.0, .levelDb = -6.0, .averages = 33},
       "A sweep is averaged 1 to 32 times, not 33."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    WriteSweepSettings(store, c.settings);
    // A new bench for each case starts with an empty message list, so the count of one below
    // belongs to this case.
    auto bench = Bench(Rig(platform::simrig::DutModel::Wire()));
    bench->Act("SWEEP1").trigger();
    ASSERT_EQ(bench->dialogs.shownMessages.size(), 1u);
    EXPECT_EQ(bench->dialogs.shownMessages[0].text, c.message);
    EXPECT_TRUE(bench->Act("RUN1").isEnabled());
    // Pumping after the refusal gives a capture that had been started by mistake the chance to
    // deliver, so invalid data here shows that none was.
    bench->Pump();
    EXPECT_FALSE(bench->window->Engine().TimeData().DataValid);
  }
}

// What the capture reports ends the sweep with its reason; the menus come back and the time
// view keeps what it had.
TEST_F(MainWindowSweepTest, AFailedCaptureIsReportedAndLeavesTheTimeViewAsItWas) {
  // A gain of 2 on the -6 dB level gives 2 × 0.5012 = 1.002, just over full scale, which is enough
  // to clip.
  auto clipping = Rig(platform::simrig::DutModel::GainDelay(2.0, 0));
  auto refused = Rig(platform::simrig::DutModel::Wire());
  // The second start of a capture is refused, so the first average has been recorded by the time
  // the error comes.
  refused.faults = {{.call = platform::simrig::WaveCall::StartFloatCapture,
                     .code = platform::simrig::kRigBadDevice,
                     .occurrence = 2}};
  auto lost = Rig(platform::simrig::DutModel::Wire());
  lost.lostCaptures = {2};
  struct Case {
    platform::simrig::SimulatedRigOptions rig;
    std::string message;
    bool watchdog;
  } cases[] = {
      {clipping, "Input clipping: the measurement input (right channel) clipped; reduce the level and try again.",
       false},
      {refused, SweepBoxText(platform::simrig::RigErrorText(platform::simrig::kRigBadDevice)), false},
      {lost, "No capture came back from the input device; check it and measure again.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto bench = Bench(c.rig);
    bench->Act("SWEEP1").trigger();  // the second of two averages fails
    bench->Pump();
    if (c.watchdog) {
      // A lost capture reports nothing, so pumping cannot end the sweep and the menus are still
      // resting; the watchdog has to end it.
      EXPECT_FALSE(bench->Act("RUN1").isEnabled());
      testing::FakeTimer* watchdog = nullptr;
      for (testing::FakeTimer* t : bench->app.timers()) {
        // The limits around 14000 ms pick the watchdog out of the application's timers by its
        // interval. Firing it by hand saves the wait.
        if (t->Enabled() && t->Interval() > 13000 && t->Interval() < 15000) watchdog = t;  // 2 × 2 s + 10 s
      }
      ASSERT_NE(watchdog, nullptr);
      watchdog->Fire();
    }
    ASSERT_EQ(bench->dialogs.shownMessages.size(), 1u);
    EXPECT_EQ(bench->dialogs.shownMessages[0].text, c.message);
    EXPECT_TRUE(bench->Act("RUN1").isEnabled());
    // The refused and lost cases have one good average behind them; it is dropped and not shown as
    // a partial result.
    EXPECT_FALSE(bench->window->Engine().TimeData().DataValid);
  }
}

TEST_F(MainWindowSweepTest, TheSetupDialogStoresWhatCanBeMeasuredAndRefusesTheRest) {
  auto bench = Bench(Rig(platform::simrig::DutModel::Wire()));
  bench->Act("SWEEPSETUP1").trigger();
  // The trigger returns with the dialog open, so it can be found among the window's children and
  // operated from here.
  auto* dialog = bench->window->findChild<SweepDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Averages().value(), 2);
  dialog->From().setValue(5000.0);
  dialog->To().setValue(6000.0);
  dialog->Ok().click();
  // 5000 Hz needs an end of at least 10000 Hz, so 6000 Hz is refused. A refusal stores nothing and
  // leaves the dialog open for correction.
  ASSERT_EQ(bench->dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(ReadSweepSettings(store).fromHz, 10.0);
  EXPECT_TRUE(dialog->isVisible());
  dialog->To().setValue(0.0);  // 0.9 × rate / 2
  dialog->Length().setValue(2.5);
  dialog->Ok().click();
  // The count is still that of the first refusal. An end of 0 now means 19845 Hz, more than an
  // octave above 5000 Hz, so the settings are accepted.
  EXPECT_EQ(bench->dialogs.shownMessages.size(), 1u);
  EXPECT_FALSE(dialog->isVisible());
  const SweepSettings stored = ReadSweepSettings(store);
  EXPECT_EQ(stored.fromHz, 5000.0);
  // The 0 is stored as entered and not as the frequency it stands for, so the end goes on
  // following the rate.
  EXPECT_EQ(stored.toHz, 0.0);
  EXPECT_EQ(stored.seconds, 2.5);
  EXPECT_EQ(stored.rateHz, 0u);
}

// The default end, 0.9 × rate / 2, is 19845 Hz at the 44100 item and 43200 Hz at 96 kHz: a
// start at 20 kHz has its octave only at the higher rate.
TEST_F(MainWindowSweepTest, TheSetupDialogOffersTheRatesTheDeviceRecordsAndTheEndFollowsTheRate) {
  auto bench = Bench(Rig(platform::simrig::DutModel::Wire()));
  bench->Act("SWEEPSETUP1").trigger();
  auto* dialog = bench->window->findChild<SweepDialog*>();
  ASSERT_NE(dialog, nullptr);
  QComboBox& rate = dialog->Rate();
  // One entry more than the listed rates: the first carries 0 and leaves the sweep at the rate of
  // the SAMPLERATE item.
  ASSERT_EQ(rate.count(), 1 + static_cast<int>(kSweepRates.size())) << "the rig records every rate";
  EXPECT_EQ(rate.currentData().toUInt(), 0u);
  dialog->From().setValue(20000.0);
  dialog->Ok().click();
  // The octave above 20000 Hz is 40000 Hz, beyond the 19845 Hz of the 44100 item but within the
  // 43200 Hz at 96 kHz.
  EXPECT_EQ(bench->dialogs.shownMessages.size(), 1u);
  rate.setCurrentIndex(rate.findData(96000u));
  dialog->Ok().click();
  EXPECT_EQ(bench->dialogs.shownMessages.size(), 1u);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(ReadSweepSettings(store).rateHz, 96000u);
}

}  // namespace
}  // namespace quarvel::mainwindow
