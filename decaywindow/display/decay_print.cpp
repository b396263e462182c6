/*
 * Composes the printed page and hands it to PrintCopies as a callback. The table's height is
 * measured first, the chart takes what is left above it, and the header goes into the bottom
 * margin.
 */
#include "decaywindow/display/decay_print.h"

#include "chart/framed_drawing.h"
#include "chart/printed_copies.h"
#include "decaywindow/display/band_table_drawing.h"
#include "decaywindow/display/decay_chart.h"

namespace quarvel::decaywindow {
namespace {

constexpr int kMargin = 100;
constexpr int kHeaderAboveBottom = 70;
constexpr int kTableGap = 40;  // between the plot's frame and the table

}  // namespace

common::TDisplayColors DecayPrintColors() {
  // The chart reads only Background, Grid and Text, so two slots need setting and Text stays
  // black.
  common::TDisplayColors colors;  // every slot black
  colors[common::TDisplayColors::Background] = common::kWhite;
  colors[common::TDisplayColors::Grid] = common::MakeColor(200, 200, 200);
  return colors;
}

bool PrintDecay(platform::Printer& printer, const DecayPlot& plot, const BandTable& table, std::string_view header,
                int copies) {
  const common::TDisplayColors colors = DecayPrintColors();
  return chart::PrintCopies(printer, copies, [&](platform::Canvas& page, int pageWidth, int pageHeight) {
    const int w = pageWidth - 2 * kMargin;
    const int h = pageHeight - 2 * kMargin;
    page.SetFont(platform::Font{.name = "Arial", .size = 9, .color = common::kBlack});
    const int tableHeight = BandTableHeight(page, table);
    // On a page 2000 pixels high with a 300-pixel table, h is 1800 and the chart gets 1460. The
    // table then starts at 1600 and ends at 1900, just on the margin.
    const int chartHeight = h - tableHeight - kTableGap;
    chart::DrawFramed(page, kMargin, kMargin, w, chartHeight, pageWidth, pageHeight,
                      [&] { DrawDecayChart(page, w, chartHeight, colors, plot); });
    // DrawDecayChart has switched to 8 point, so the font is set again; otherwise the table would
    // not fill the height measured for it.
    page.SetFont(platform::Font{.name = "Arial", .size = 9, .color = common::kBlack});
    DrawBandTable(page, kMargin, kMargin + chartHeight + kTableGap, table, common::kBlack, common::kWhite);
    page.SetFont(platform::Font{.name = "Arial", .size = 14, .color = common::kBlack});
    page.TextOut(kMargin, pageHeight - kHeaderAboveBottom, header);
  });
}

}  // namespace quarvel::decaywindow
