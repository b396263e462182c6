/*
 * Drives the decay window through menu actions, as a user would. A measurement or a loaded file
 * fills the engine's time data, DECAY1 opens a TDecayWindow on it, and that window's own actions
 * then change band spacing, source span, view and print. Expected figures come from running
 * AnalyseRoom on the same samples and comparing cell by cell. The bench's dialogs record what was
 * shown or asked and take their answers from lists, so an answer is pushed before the action that
 * needs it.
 */
#include "decaywindow/ui/decay_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QSet>
#include <algorithm>
#include <sstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/room/room_parameters.h"
#include "files/time_file.h"
#include "mainwindow/ui/main_window.h"
#include "measure/process_values.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/image_box.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/support/temp_dir.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/mainwindow/window_bench.h"
#include "tests/support/recording_canvas.h"

namespace quarvel::decaywindow::ui {
namespace {

using analysis::BandSpacing;
using platform::MessageIcon;

// A printer whose every page is a recording canvas of its own.
class RecordingPrinter : public platform::Printer {
 public:
  void SetOrientation(platform::PrinterOrientation orientation) override { this->orientation = orientation; }
  void SetTitle(std::string_view title) override { this->title = title; }
  bool Printing() const override { return open_; }
  // Opens the job with its first page already in place, so PageCanvas() works at once and
  // NewPage() is needed only between pages. Called before this, PageCanvas() would take back() of
  // an empty vector.
  bool BeginDoc() override {
    open_ = true;
    ++jobs;
    pages.push_back(std::make_unique<testing::RecordingCanvas>(3508, 2480));
    return true;
  }
  void NewPage() override { pages.push_back(std::make_unique<testing::RecordingCanvas>(3508, 2480)); }
  void EndDoc() override { open_ = false; }
  int PageWidth() const override { return 3508; }
  int PageHeight() const override { return 2480; }
  platform::Canvas& PageCanvas() override { return *pages.back(); }

  // Held by pointer so that a canvas reference handed out by PageCanvas() stays valid when a
  // further page makes the vector grow.
  std::vector<std::unique_ptr<testing::RecordingCanvas>> pages;
  int jobs = 0;
  std::string title;
  // Stays empty until SetOrientation() is called, so a job that never chose an orientation differs
  // from one that chose wrongly.
  std::optional<platform::PrinterOrientation> orientation;

 private:
  bool open_ = false;
};

class DecayWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }

  DecayWindowTest() { window->show(); }

  QAction& Act(const char* name) { return bench.Act(name); }
  // At 32 k the rig's room dies away inside the response.
  void Measure() {
    // The length is chosen before the run starts, and the bench is pumped before the result is
    // checked. A failed ASSERT here leaves only this helper, not the test that called it.
    Act("N32k1").trigger();
    Act("MLSONLY1").trigger();
    bench.Pump();
    ASSERT_TRUE(window->Engine().TimeData().DataValid);
  }
  // Searched for again on each call: null before DECAY1 has opened a window. With two windows open
  // it returns just one of them, so a test that needs a particular one has to use findChildren.
  TDecayWindow* Decay() const { return window->findChild<TDecayWindow*>(); }
  TDecayWindow& OpenOnMeasurement() {
    Measure();
    Act("DECAY1").trigger();
    TDecayWindow* decay = Decay();
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The first box shown is printed, as a refusal to open gives its reason there.
    EXPECT_NE(decay, nullptr) << (bench.dialogs.shownMessages.empty() ? "" : bench.dialogs.shownMessages[0].text);
    return *decay;
  }
  QAction& DecayAct(const char* name) {
    QAction* action = Decay()->Action(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return *action;
  }

  // Order matters from here down: the bench is built from the store and the help viewer, and
  // window refers to a member of the bench. Members are destroyed in reverse, so the bench goes
  // before the two it was built from.
  platform::MemorySettingsStore store = testing::NotFirstStartStore();
  testing::RecordingHelpViewer help;
  testing::WindowBench bench{store, help};
  std::unique_ptr<mainwindow::TForm1>& window = bench.window;
};

// A cell against the analysis's value: the number to the decimals the table shows, or the
// dash where the analysis has none.
void ExpectCell(const std::string& cell, std::optional<double> value, double resolution) {
  if (!value) {
    EXPECT_EQ(cell, "\u2014");
    return;
  }
  // Checked before std::stod, which throws on a dash.
  ASSERT_NE(cell, "\u2014") << "the analysis has " << *value;
  // A rounded cell may be off by half its last digit: 0.8126 s shown as 0.813 differs by 0.0004,
  // within 0.0005. The 1e-12 absorbs floating-point error when a value lies right on the edge.
  EXPECT_NEAR(std::stod(cell), *value, resolution / 2 + 1e-12) << cell;
}

void ExpectTableOfAnalyseRoom(const TDecayWindow& decay, std::span<const double> response, double rate,
                              BandSpacing spacing) {
  const analysis::RoomAcoustics room = analysis::AnalyseRoom(response, rate, spacing);
  const BandTable& table = decay.Analysis().table;
  ASSERT_EQ(table.lines.size(), room.bands.size());
  // One line more than there are bands below half the sample rate: the broadband line.
  EXPECT_EQ(table.lines.size(), analysis::BandsBelowNyquist(spacing, rate).size() + 1);
  int reverberationTimes = 0;
  for (std::size_t i = 0; i < room.bands.size(); ++i) {
    const analysis::BandParameters& band = room.bands[i];
    const TableLine& line = table.lines[i];
    SCOPED_TRACE(line[0]);
    const auto seconds = [](const std::optional<analysis::DecayFit>& fit) {
      return fit ? std::optional<double>(fit->seconds) : std::nullopt;
    };
    // A default stream prints 31.5 as 31.5 and 1000 without decimals, which is how the table names
    // its bands.
    EXPECT_EQ(line[0], band.band ? (std::ostringstream() << band.band->nominal_hz << " Hz").str() : "broadband");
    ExpectCell(line[1], seconds(band.parameters.edt), 0.001);
    ExpectCell(line[2], seconds(band.parameters.t20), 0.001);
    ExpectCell(line[3], seconds(band.parameters.t30), 0.001);
    // Columns count from the band name at 0, so 8 is C80, 9 is D50 and 10 is Ts, each with the
    // resolution its column is printed in.
    ExpectCell(line[8], band.parameters.c80_db, 0.01);
    ExpectCell(line[9], band.parameters.d50_percent, 0.01);
    ExpectCell(line[10], band.parameters.ts_ms, 0.1);
    reverberationTimes += band.parameters.t20.has_value();
  }
  // A table full of dashes would match an analysis without values, so some bands must really have
  // a T20.
  EXPECT_GE(reverberationTimes, 3) << "the rig's room decays measurably in several bands";
}

// The picture is more than one colour: something was drawn.
int ColoursIn(const QImage& picture) {
  QSet<QRgb> colours;
  // Every third pixel each way is enough, as callers only ask for more than a handful of colours;
  // the result is a lower bound.
  for (int y = 0; y < picture.height(); y += 3) {
    for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
  }
  return static_cast<int>(colours.size());
}

TEST_F(DecayWindowTest, ProcessDecayShowsTheTableOfAnalyseRoomInOctavesAndThirds) {
  TDecayWindow& decay = OpenOnMeasurement();
  EXPECT_EQ(decay.parent(), window.get());
  EXPECT_TRUE(decay.isVisible());
  // A copy, not a reference: the second measurement below replaces the engine's response, and both
  // the tables and the ASSERT_NE need the old one.
  const std::vector<double> response = window->Engine().TimeData().ImpulseResponse;
  const double rate = measure::GetSampleRate();
  ExpectTableOfAnalyseRoom(decay, response, rate, BandSpacing::Octave);
  EXPECT_TRUE(decay.Action(QStringLiteral("OCTAVE1"))->isChecked());
  EXPECT_GT(ColoursIn(decay.PBDECAY().Picture()), 8);

  DecayAct("THIRDOCTAVE1").trigger();
  EXPECT_EQ(decay.Spacing(), BandSpacing::Third);
  ExpectTableOfAnalyseRoom(decay, response, rate, BandSpacing::Third);
  EXPECT_EQ(decay.Analysis().plot.curves.size(), decay.Analysis().table.lines.size());

  // A later measurement leaves the window on the response it was opened on.
  const std::vector<std::string> before(decay.Analysis().table.lines.back().begin(),
                                        decay.Analysis().table.lines.back().end());
  Measure();
  // If the new response equalled the old one, an unchanged table would prove nothing.
  ASSERT_NE(window->Engine().TimeData().ImpulseResponse, response);
  // Going to octaves and back makes the comparison look at a table chosen after the new
  // measurement, not at one merely left standing.
  DecayAct("OCTAVE1").trigger();
  DecayAct("THIRDOCTAVE1").trigger();
  EXPECT_EQ(std::vector<std::string>(decay.Analysis().table.lines.back().begin(),
                                     decay.Analysis().table.lines.back().end()),
            before);
}

// A loaded response of a rate no SAMPLERATE item has is analysed at that rate: in thirds, 96 kHz
// has the 20 kHz band that 44.1 kHz lacks.
TEST_F(DecayWindowTest, AResponseOfItsOwnRateIsAnalysedAtThatRate) {
  Measure();
  const std::vector<double> response = window->Engine().TimeData().ImpulseResponse;
  testing::TempDir dir;
  // The same samples are written with another rate in the file, so only the rate can account for a
  // different table.
  ASSERT_EQ(files::WriteTimeFile(dir / "r.QTF", 96000, response), "");
  bench.dialogs.fileAnswers.push_back(platform::FileDialogAnswer{(dir / "r.QTF").string(), 1});
  Act("LOADTIMEFILE1").trigger();
  // The program's own setting stays at 44100 after loading, so a window that took its rate from
  // there would fail below.
  ASSERT_EQ(measure::GetSampleRate(), 44100);
  Act("DECAY1").trigger();
  ASSERT_NE(Decay(), nullptr);
  DecayAct("THIRDOCTAVE1").trigger();
  ExpectTableOfAnalyseRoom(*Decay(), response, 96000.0, BandSpacing::Third);
  // Confirms that the two rates give different band counts; otherwise the line count could not
  // reveal a wrong rate.
  EXPECT_NE(analysis::BandsBelowNyquist(BandSpacing::Third, 96000.0).size(),
            analysis::BandsBelowNyquist(BandSpacing::Third, 44100.0).size());
}

TEST_F(DecayWindowTest, PrintDrawsTheCurvesAndTheTableOnEveryCopyOfOneLandscapeJob) {
  TDecayWindow& decay = OpenOnMeasurement();
  RecordingPrinter printer;
  decay.UsePrinter(printer);
  DecayAct("DECAYPRINT1").trigger();  // the print dialog cancelled
  EXPECT_EQ(printer.jobs, 0);

  bench.dialogs.printAnswers.push_back(2);
  DecayAct("DECAYPRINT1").trigger();
  // Both requests proposed one copy: the cancelled dialog left the proposal alone, and the two
  // copies were entered only in the second.
  EXPECT_EQ(bench.dialogs.printRequests, (std::vector<int>{1, 1}));
  EXPECT_EQ(printer.jobs, 1);
  EXPECT_EQ(printer.title, "QVL Decay Printout");
  EXPECT_EQ(printer.orientation, platform::PrinterOrientation::Landscape);
  ASSERT_EQ(printer.pages.size(), 2u);
  const TableLine& broadband = decay.Analysis().table.lines.back();
  // Only the start of the header is compared, because the time of printing follows it.
  const std::string header =
      "Quarvel Samplerate: " + std::to_string(measure::GetSampleRate()) + "  Octave bands  Whole response  Printed: ";
  for (const auto& page : printer.pages) {
    std::vector<std::string> texts;
    for (const auto& text : page->texts()) texts.push_back(text.text);
    const auto has = [&](const std::string& wanted) { return std::count(texts.begin(), texts.end(), wanted); };
    EXPECT_EQ(has("T30 [s]"), 1) << "the table's caption";
    EXPECT_EQ(has("broadband"), 2) << "the legend and the table";
    // At least one, since another band may happen to show the same figure.
    EXPECT_GE(has(broadband[3]), 1) << "broadband T30";
    EXPECT_GE(has("1000 Hz"), 2);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [&](const std::string& t) { return t.starts_with(header); }),
              1);
    EXPECT_FALSE(page->lines().empty()) << "the decay curves";
  }
  // Again: the dialog proposes the copies of the last printout.
  DecayAct("DECAYPRINT1").trigger();
  // No answer is queued this time, so the dialog is cancelled, but the request was recorded with
  // its proposal of 2.
  EXPECT_EQ(bench.dialogs.printRequests.back(), 2);
}

TEST_F(DecayWindowTest, ASilentResponseIsRefusedInABoxAndOpensNothing) {
  // Nothing has been measured in this test, so the engine still holds no valid response.
  ASSERT_FALSE(window->Engine().TimeData().DataValid);
  Act("DECAY1").trigger();
  EXPECT_EQ(Decay(), nullptr);
  ASSERT_EQ(bench.dialogs.shownMessages.size(), 1u);
  const auto& box = bench.dialogs.shownMessages[0];
  EXPECT_EQ(box.text, "The response is silent. Measure a room first (RUN \u2192 MLS ONLY) or load its time file.");
  EXPECT_EQ(box.caption, "DECAY");
  EXPECT_EQ(box.icon, MessageIcon::Information);
}

TEST_F(DecayWindowTest, AnAnalysisWindowTooShortForAnyBandIsRefusedAndTheWholeResponseStays) {
  TDecayWindow& decay = OpenOnMeasurement();
  // The cuts count from 1 and the end is exclusive, so this span holds 20 samples, under half a
  // millisecond at 44.1 kHz.
  window->SetAnalysisSpan({101, 121});
  // A second window is opened because a window keeps the cuts that were set when it opened; the
  // first one does not know this span.
  Act("DECAY1").trigger();
  TDecayWindow* narrow = nullptr;
  for (TDecayWindow* w : window->findChildren<TDecayWindow*>()) {
    if (w != &decay) narrow = w;
  }
  ASSERT_NE(narrow, nullptr);
  const std::string table = narrow->Analysis().table.lines.back()[3];
  const std::size_t shown = bench.dialogs.shownMessages.size();
  narrow->Action(QStringLiteral("ANALYSISWINDOW1"))->trigger();
  ASSERT_EQ(bench.dialogs.shownMessages.size(), shown + 1);
  EXPECT_EQ(bench.dialogs.shownMessages.back().text,
            "The response holds no decay in any band: too short for a decay. The window keeps what it shows.");
  EXPECT_EQ(bench.dialogs.shownMessages.back().icon, MessageIcon::Information);
  EXPECT_EQ(narrow->Span(), DecaySpan::WholeResponse);
  // The check marks must follow the span that stayed in force, not the item just triggered.
  EXPECT_TRUE(narrow->Action(QStringLiteral("WHOLERESPONSE1"))->isChecked());
  EXPECT_FALSE(narrow->Action(QStringLiteral("ANALYSISWINDOW1"))->isChecked());
  EXPECT_EQ(narrow->Analysis().table.lines.back()[3], table);
}

TEST_F(DecayWindowTest, TheAnalysisWindowAsSourceIsAnalysedBetweenTheCutsOfTheMomentTheWindowOpened) {
  Measure();
  window->SetAnalysisSpan({201, 30201});
  Act("DECAY1").trigger();
  ASSERT_NE(Decay(), nullptr);
  TDecayWindow& decay = *Decay();
  window->SetAnalysisSpan({101, 542});  // later cuts leave the window as it is
  DecayAct("ANALYSISWINDOW1").trigger();
  EXPECT_EQ(decay.Span(), DecaySpan::AnalysisWindow);
  const std::span<const double> response(window->Engine().TimeData().ImpulseResponse);
  // Cuts 201 and 30201 are turned into offset 200 and 30201 - 201 = 30000 samples. The span views
  // the engine's own data, which holds because no measurement follows.
  ExpectTableOfAnalyseRoom(decay, response.subspan(200, 30000), measure::GetSampleRate(), BandSpacing::Octave);
  EXPECT_TRUE(decay.StatusText().startsWith(QStringLiteral("Analysis window, 30000 samples")))
      << decay.StatusText().toStdString();
}

TEST_F(DecayWindowTest, TheWaterfallShowsTheAnalysisWindowInTheSlicesAndStepChosen) {
  Measure();
  window->SetAnalysisSpan({101, 1125});
  Act("DECAY1").trigger();
  ASSERT_NE(Decay(), nullptr);
  TDecayWindow& decay = *Decay();
  DecayAct("WATERFALL2").trigger();
  EXPECT_EQ(decay.ViewKind(), DecayViewKind::Waterfall);
  // The same conversion as for the decay: cut 101 is offset 100, and 1125 - 101 = 1024 samples.
  EXPECT_EQ(decay.Waterfall().start, 100u);
  EXPECT_EQ(decay.Waterfall().length, 1024u);
  ASSERT_EQ(decay.WaterfallSlices().size(), 40u);
  // The last of the 40 default slices, 0.2 ms apart, starts at 39 × 0.2 = 7.8 ms, or 343.98
  // samples. A start on a whole sample cannot meet that exactly, hence the tolerance of one sample
  // period.
  EXPECT_NEAR(decay.WaterfallSlices()[39].start_s, 39 * 0.0002, 1.0 / measure::GetSampleRate());
  EXPECT_GT(ColoursIn(decay.PBDECAY().Picture()), 8);

  DecayAct("N20SLICES1").trigger();
  DecayAct("N05ms1").trigger();
  ASSERT_EQ(decay.WaterfallSlices().size(), 20u);
  EXPECT_NEAR(decay.WaterfallSlices()[19].start_s, 19 * 0.0005, 1.0 / measure::GetSampleRate());
  ASSERT_EQ(measure::GetSampleRate(), 44100);
  // The text counts samples from 1 with both ends included, so the last is 100 + 1024 = 1124, and
  // 1024 / 44100 s is 23.22 ms.
  EXPECT_EQ(decay.StatusText().toStdString(),
            "Waterfall of the analysis window, samples 101 \u2026 1124 (23.22 ms): 20 slices 0.5 ms apart");

  // 20 slices 20 ms apart start past the window's end: the view says so instead.
  DecayAct("N20ms1").trigger();
  // The last slice would start at 19 × 20 = 380 ms, far beyond the 23.22 ms of the window. No
  // slices are kept from the earlier choice, and the problem text takes their place.
  EXPECT_TRUE(decay.WaterfallSlices().empty());
  EXPECT_FALSE(decay.WaterfallProblem().empty());
  DecayAct("DECAYCURVES1").trigger();
  EXPECT_EQ(decay.ViewKind(), DecayViewKind::Decay);
}

}  // namespace
}  // namespace quarvel::decaywindow::ui
