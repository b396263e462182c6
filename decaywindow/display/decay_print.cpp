#include "decaywindow/display/decay_print.h"

#include <cstdlib>

#include "decaywindow/display/band_table_drawing.h"
#include "decaywindow/display/decay_chart.h"

namespace quarvel::decaywindow {
namespace {

constexpr int kMargin = 100;
constexpr int kHeaderAboveBottom = 70;
constexpr int kTableGap = 40;  // between the plot's frame and the table

}  // namespace

common::TDisplayColors DecayPrintColors() {
  common::TDisplayColors colors;  // every slot black
  colors[common::TDisplayColors::Background] = common::kWhite;
  colors[common::TDisplayColors::Grid] = common::MakeColor(200, 200, 200);
  return colors;
}

void PrintDecay(platform::Printer& printer, const DecayPlot& plot, const BandTable& table, std::string_view header,
                int copies) {
  if (copies <= 0) return;
  const common::TDisplayColors colors = DecayPrintColors();
  printer.BeginDoc();
  for (int copy = 0; copy < copies; ++copy) {
    if (copy > 0) printer.NewPage();
    const int pageWidth = printer.PageWidth();
    const int pageHeight = printer.PageHeight();
    const int w = pageWidth - 2 * kMargin;
    const int h = pageHeight - 2 * kMargin;
    platform::Canvas& page = printer.PageCanvas();
    page.SetFont(platform::Font{.name = "Arial", .size = 9, .color = common::kBlack});
    const int tableHeight = static_cast<int>(table.lines.size() + 1) * (std::abs(page.FontHeight()) + 3);
    const int chartHeight = h - tableHeight - kTableGap;
    page.SetClipRect({kMargin, kMargin, w + kMargin, chartHeight + kMargin});
    page.SetViewportOrigin(kMargin, kMargin);
    DrawDecayChart(page, w, chartHeight, colors, plot);
    page.SetPenColor(common::kBlack);
    page.SetPenStyle(platform::PenStyle::Solid);
    page.MoveTo(0, 0);
    page.LineTo(w - 1, 0);
    page.LineTo(w - 1, chartHeight - 1);
    page.LineTo(0, chartHeight - 1);
    page.LineTo(0, 0);
    page.ClearClip();
    page.SetClipRect({0, 0, pageWidth, pageHeight});
    page.SetViewportOrigin(0, 0);
    page.SetFont(platform::Font{.name = "Arial", .size = 9, .color = common::kBlack});
    DrawBandTable(page, kMargin, kMargin + chartHeight + kTableGap, table, common::kBlack, common::kWhite);
    page.SetFont(platform::Font{.name = "Arial", .size = 14, .color = common::kBlack});
    page.TextOut(kMargin, pageHeight - kHeaderAboveBottom, header);
  }
  printer.EndDoc();
}

}  // namespace quarvel::decaywindow
