/*
 * Prints the response chart by running the screen's own drawing routine once for each printed
 * page. PrintResponse passes a page callback to PrintCopies, and that callback draws into a copy
 * of the view whose selection columns ToPaperColumn has rescaled. The caller's view receives only
 * the cleared PrintPending and the PrintHeader text.
 */
#include "freqwindow/display/print_pass.h"

#include "chart/framed_drawing.h"
#include "chart/printed_copies.h"
#include "common/rounding.h"
#include "freqwindow/display/response_chart.h"
#include "freqwindow/smoothing.h"

namespace quarvel::freqwindow {

namespace {

constexpr int kMargin = 100;
constexpr int kHeaderAboveBottom = 70;

std::int32_t ToPaperColumn(std::int32_t screenX, std::int32_t screenWidth, std::int32_t paperWidth) {
  // ClientWidth is 0 until a screen chart has been drawn, and the scaling below divides by it.
  // Otherwise column 250 of a 1000-pixel chart becomes column 750 of a 3000-pixel one.
  if (screenWidth <= 0) return screenX;
  return static_cast<std::int32_t>(common::RoundHalfEven(static_cast<double>(screenX) * paperWidth / screenWidth));
}

}  // namespace

common::TDisplayColors PrintColors() {
  common::TDisplayColors colors;  // every slot black
  colors[common::TDisplayColors::Background] = common::MakeColor(200, 200, 200);
  colors[common::TDisplayColors::Grid] = common::MakeColor(255, 255, 255);
  return colors;
}

std::string PrintHeaderText(std::uint32_t sampleRate, std::int32_t smoothWidth, std::string_view printedAt,
                            const std::optional<analysis::OctaveFraction>& octave) {
  // Even widths fall on a half and go to the even neighbour: 5 gives 2, 6 gives 2.5 and so 2, 8
  // gives 3.5 and so 4.
  const auto factor = static_cast<std::int64_t>(common::RoundHalfEven(smoothWidth * 0.5 - 0.5));
  const std::string smoothing = octave ? OctaveSmoothingName(*octave) : std::to_string(factor);
  return "Quarvel Samplerate: " + std::to_string(sampleRate) + "  Smoothing: " + smoothing +
         "  Printed: " + std::string(printedAt);
}

bool PrintResponse(platform::Printer& printer, chart::LogChart& chart, const TResponseData& doc, double refLevel,
                   std::uint32_t sampleRate, int copies, std::string_view printedAt, TChartView& view,
                   const TAnalysisLayer& analysis) {
  const common::TDisplayColors colors = PrintColors();
  // Cleared before the job starts, so a refused job or a copy count of 0 leaves no print pending
  // either.
  view.PrintPending = false;
  return chart::PrintCopies(printer, copies, [&](platform::Canvas& page, int pageWidth, int pageHeight) {
    const int w = pageWidth - 2 * kMargin;
    const int h = pageHeight - 2 * kMargin;
    // The paper chart keeps its scales to itself: the mouse commands read the screen's.
    TChartView paper = view;
    paper.SelX1 = ToPaperColumn(view.SelX1, view.ClientWidth, w);
    paper.SelX2 = ToPaperColumn(view.SelX2, view.ClientWidth, w);
    chart::DrawFramed(page, kMargin, kMargin, w, h, pageWidth, pageHeight, [&] {
      DrawResponseChart(page, chart, w, h, colors, sampleRate, doc, refLevel, paper, analysis);
    });
    // Set inside the page callback, so the previous header text stays when no page is drawn.
    view.PrintHeader = PrintHeaderText(sampleRate, doc.SmoothWidth, printedAt, analysis.octave);
    page.SetFont(platform::Font{.name = "Arial", .size = 14, .color = common::kBlack});
    page.TextOut(kMargin, pageHeight - kHeaderAboveBottom, view.PrintHeader);
  });
}

}  // namespace quarvel::freqwindow
