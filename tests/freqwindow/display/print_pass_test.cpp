/*
 * Checks the printing of a response through a fake printer that keeps each page as a recording
 * canvas. Printout bundles a document, a view with screen values, the printer and a chart engine,
 * and its Print method runs PrintResponse on them. The tests then read the recorded lines, texts,
 * clips and origins, and look at the view again, because printing borrows it and has to give the
 * screen values back.
 */
#include "freqwindow/display/print_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <memory>
#include <variant>
#include <vector>

#include "tests/support/recording_canvas.h"

namespace quarvel::freqwindow {
namespace {

using common::TDisplayColors;
using testing::RecordingCanvas;

// A printer whose every page is a recording canvas of its own.
class RecordingPrinter : public platform::Printer {
 public:
  RecordingPrinter(int width, int height) : width_(width), height_(height) {}
  void SetOrientation(platform::PrinterOrientation) override {}
  void SetTitle(std::string_view) override {}
  bool Printing() const override { return open_; }
  // A refused start still counts as a job and leaves the document open, so the caller has to end
  // it even then. The check here is EXPECT because ASSERT can only be used in functions that
  // return void.
  bool BeginDoc() override {
    EXPECT_FALSE(open_);
    open_ = true;
    ++jobs;
    pages.push_back(std::make_unique<RecordingCanvas>(width_, height_));
    return !refuses;
  }
  void NewPage() override {
    ASSERT_TRUE(open_);
    pages.push_back(std::make_unique<RecordingCanvas>(width_, height_));
  }
  void EndDoc() override {
    ASSERT_TRUE(open_);
    open_ = false;
  }
  int PageWidth() const override { return width_; }
  int PageHeight() const override { return height_; }
  // Returns the newest page, so BeginDoc must have been called first.
  platform::Canvas& PageCanvas() override { return *pages.back(); }

  // Pointers keep each canvas at its address when the vector grows, so a reference from PageCanvas
  // outlives a later NewPage.
  std::vector<std::unique_ptr<RecordingCanvas>> pages;
  int jobs = 0;
  bool refuses = false;  // as a printer that cannot start the document

 private:
  int width_;
  int height_;
  bool open_ = false;
};

struct Printout {
  TResponseData doc{2048};
  TChartView view;
  RecordingPrinter printer{3508, 2480};
  chart::LogChart engine;

  Printout() {
    // The values of the view are arbitrary but distinct from what a page of 3508 × 2480 would
    // produce, so a value not restored after printing shows up. The 1025 bins are half the FFT
    // size plus one.
    doc.FirstBin = 10;
    doc.SmoothWidth = 5;
    doc.LinDisplay.assign(1025, {1.0, 0.0});
    view.LowerBin = 10;
    view.UpperBin = 1024;
    view.XScale = 123.0;
    view.YScale = 4.5;
    view.ClientWidth = 500;
    view.ClientHeight = 300;
    view.SelectionShown = true;
    view.SelX1 = 100;
    view.SelX2 = 250;
    view.PrintPending = true;
  }
  bool Print(int copies, const TAnalysisLayer& analysis = {}) {
    return PrintResponse(printer, engine, doc, 1.0, 44100, copies, "25.12.2026 21:56:11", view, analysis);
  }
};

TEST(PrintPass, EachCopyIsAPageOfOneJobWithTheSameDrawing) {
  Printout p;
  p.Print(2);
  EXPECT_EQ(p.printer.jobs, 1);
  ASSERT_EQ(p.printer.pages.size(), 2u);
  EXPECT_EQ(p.printer.pages[0]->lines().size(), p.printer.pages[1]->lines().size());
  EXPECT_EQ(p.printer.pages[0]->calls().size(), p.printer.pages[1]->calls().size());
  EXPECT_FALSE(p.view.PrintPending);
  // SmoothWidth 5 is named as 2, the number of bins on either side of the centre.
  EXPECT_EQ(p.view.PrintHeader, "Quarvel Samplerate: 44100  Smoothing: 2  Printed: 25.12.2026 21:56:11");
}

// The fractional-octave smoothing drawn in the N-bin smoothing's place is the one named.
TEST(PrintPass, TheHeaderNamesTheOctaveSmoothingDrawn) {
  Printout p;
  p.Print(1, {.octave = analysis::OctaveFraction{.n = 6}});
  EXPECT_EQ(p.view.PrintHeader, "Quarvel Samplerate: 44100  Smoothing: 1/6 oct  Printed: 25.12.2026 21:56:11");
  p.Print(1, {.octave = analysis::OctaveFraction{.variable = true}});
  EXPECT_TRUE(p.view.PrintHeader.starts_with("Quarvel Samplerate: 44100  Smoothing: var oct  Printed: "));
}

TEST(PrintPass, ARefusedJobIsReportedAndStillEnded) {
  Printout p;
  p.printer.refuses = true;
  // The result is false, yet EndDoc must have run; otherwise the printer would stay open and the
  // next BeginDoc would find a job in progress.
  EXPECT_FALSE(p.Print(2));
  EXPECT_EQ(p.printer.jobs, 1);
  EXPECT_FALSE(p.printer.Printing()) << "the job is ended";
  Printout taken;
  EXPECT_TRUE(taken.Print(1));
}

TEST(PrintPass, NoCopiesPrintNothing) {
  // Nothing to print counts as success: no job is opened, but the pending request is cleared so
  // that it is not carried out later.
  for (int copies : {0, -1}) {
    Printout p;
    EXPECT_TRUE(p.Print(copies));
    EXPECT_TRUE(p.printer.pages.empty());
    EXPECT_EQ(p.printer.jobs, 0);
    EXPECT_FALSE(p.view.PrintPending);
  }
}

TEST(PrintPass, ThePageHasMarginClipFrameAndHeaderAndTheScreenScalesStay) {
  Printout p;
  p.Print(1);
  const RecordingCanvas& page = *p.printer.pages.front();
  // A margin of 100 on each side leaves a chart of 3308 × 2280.
  const int w = 3508 - 200;
  const int h = 2480 - 200;
  const auto clips = page.Recorded<RecordingCanvas::ClipSet>();
  // The first clip confines the chart to the margins and the second opens the full page again. The
  // viewport origin likewise moves to 100 and back to 0.
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].rect.left, 100);
  EXPECT_EQ(clips[0].rect.right, w + 100);
  EXPECT_EQ(clips[0].rect.bottom, h + 100);
  EXPECT_EQ(clips[1].rect.right, 3508);
  const auto origins = page.Recorded<RecordingCanvas::ViewportOriginSet>();
  ASSERT_EQ(origins.size(), 2u);
  EXPECT_EQ(origins[0].origin.x, 100);
  EXPECT_EQ(origins[1].origin.x, 0);

  // The frame: the last four lines before the header, in black.
  const auto lines = page.lines();
  ASSERT_GE(lines.size(), 4u);
  // Each entry is where a line ends, so the four lines run clockwise from the top left corner and
  // close there.
  const std::vector<std::pair<int, int>> corners = {{w - 1, 0}, {w - 1, h - 1}, {0, h - 1}, {0, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& line = lines[lines.size() - 4 + i];
    EXPECT_EQ(line.to.x, corners[i].first);
    EXPECT_EQ(line.to.y, corners[i].second);
    EXPECT_EQ(line.color, common::kBlack);
  }
  const auto header = page.texts().back();
  EXPECT_EQ(header.at.x, 100);
  // Row 2410 lies below the chart's last row, so the header stands in the bottom margin.
  EXPECT_EQ(header.at.y, 2480 - 70);
  EXPECT_EQ(header.font.name, "Arial");
  EXPECT_EQ(header.font.size, 14);
  EXPECT_EQ(header.background, common::MakeColor(200, 200, 200));
  // The screen turns mouse columns into frequencies with these scales, so the larger ones used on
  // paper must not remain.
  EXPECT_EQ(p.view.XScale, 123.0);
  EXPECT_EQ(p.view.YScale, 4.5);
  EXPECT_EQ(p.view.ClientWidth, 500);
  EXPECT_EQ(p.view.SelX1, 100);
}

TEST(PrintPass, TheSelectionMarksTheSameFrequenciesOnPaper) {
  Printout p;
  p.Print(1);
  const int w = 3508 - 200;
  // Looks for a vertical line at a chart column. Markers scale with the width: 100 becomes 100 ×
  // 3308 / 500 = 661.6, drawn at 662, and 250 becomes 1654.
  const auto at = [&](int x) {
    for (const auto& line : p.printer.pages.front()->lines()) {
      if (line.from.x == x && line.to.x == x) return true;
    }
    return false;
  };
  EXPECT_TRUE(at(static_cast<int>(std::lround(100.0 * w / 500))));
  EXPECT_TRUE(at(static_cast<int>(std::lround(250.0 * w / 500))));
}

TEST(PrintPass, NothingOnPaperIsInTheScreenColours) {
  Printout p;
  p.Print(1);
  for (const auto& line : p.printer.pages.front()->lines()) {
    EXPECT_TRUE(line.color == common::kBlack || line.color == common::kWhite ||
                line.color == common::MakeColor(200, 200, 200))
        << std::hex << line.color;
  }
}

// The paper reads what the screen reads: the delay curve and its scale in ms.
TEST(PrintPass, ADelayCurveIsPrintedWithItsScale) {
  Printout p;
  p.doc.Computed = true;
  TAnalysisCurves curves;
  curves.extra.assign(1025, 0.25);
  p.Print(1, {.curves = &curves, .replacesDefault = false, .extra = TExtraCurve::GroupDelay});
  const RecordingCanvas& page = *p.printer.pages.front();
  std::vector<std::string> labels;
  for (const auto& text : page.texts()) {
    if (text.text.ends_with(" ms")) labels.push_back(text.text);
  }
  EXPECT_EQ(labels.size(), 9u);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "0.25 ms"), labels.end());
  // The curve lies flat across the page's chart, at the scale's middle.
  int flat = 0;
  // Line coordinates are relative to the chart's origin, so the middle is row 1140 and not half
  // the page height.
  for (const auto& line : page.lines()) flat += line.from.y == (2480 - 200) / 2 && line.to.y == line.from.y ? 1 : 0;
  EXPECT_GT(flat, 100);
}

}  // namespace
}  // namespace quarvel::freqwindow
