/*
 * Lays out the decay picture from top to bottom, chart, band table, notes, and measures how much
 * height that stack takes. DrawDecayView calls DecayViewHeight with a chart of height zero to
 * learn what the lower part needs, so both must keep to the same gaps and line height. Text
 * heights depend on the font set on the canvas, which is why the table font is selected before
 * measuring.
 */
#include "decaywindow/display/decay_view_drawing.h"

#include <algorithm>
#include <cstdlib>

#include "decaywindow/display/band_table_drawing.h"
#include "decaywindow/display/decay_chart.h"

namespace quarvel::decaywindow {
namespace {

using common::TDisplayColors;

constexpr int kMargin = 8;
constexpr int kGap = 12;  // between the chart and the table, and the table and its notes

void Clear(platform::Canvas& canvas, int width, int height, const TDisplayColors& colors) {
  canvas.SetBrushColor(colors[TDisplayColors::Background]);
  canvas.FillRect({0, 0, width, height});
}

int NoteLineHeight(const platform::Canvas& canvas) { return std::abs(canvas.FontHeight()) + 3; }

}  // namespace

platform::Font DecayTableFont(common::TColor color) { return {.name = "Arial", .size = 9, .color = color}; }

int DecayViewHeight(platform::Canvas& canvas, const BandTable& table, std::size_t noteLines, int chartHeight) {
  canvas.SetFont(DecayTableFont(common::kBlack));
  const int notes = noteLines == 0 ? 0 : kGap + static_cast<int>(noteLines) * NoteLineHeight(canvas);
  return chartHeight + kGap + BandTableHeight(canvas, table) + notes + kMargin;
}

void DrawDecayView(platform::Canvas& canvas, int width, int height, const TDisplayColors& colors,
                   const DecayPlot& plot, const BandTable& table, const std::vector<std::string>& notes) {
  Clear(canvas, width, height, colors);
  if (width < kDecayViewMinWidth || height < kDecayViewMinHeight) return;
  const common::TColor text = colors[TDisplayColors::Text];
  const common::TColor background = colors[TDisplayColors::Background];
  canvas.SetFont(DecayTableFont(text));
  // With a chart of height 0 this is the space under the chart alone. In a box 600 high, 250 below
  // leaves 350 for the chart; 500 below would leave 100, so the two fifths, 240, win.
  const int below = DecayViewHeight(canvas, table, notes.size(), 0);
  // A table taller than the box is cut at the bottom rather than squeeze the chart flat.
  const int chartHeight = std::max({kDecayViewMinHeight, height * 2 / 5, height - below});
  DrawDecayChart(canvas, width, chartHeight, colors, plot);
  canvas.SetFont(DecayTableFont(text));
  int y = chartHeight + kGap;
  // The returned height moves y past the table, so the first note starts one gap under it.
  y += DrawBandTable(canvas, kMargin, y, table, text, background) + kGap;
  canvas.SetFont(DecayTableFont(text));
  canvas.SetFontColor(text);
  canvas.SetBrushColor(background);
  const int lineHeight = NoteLineHeight(canvas);
  for (const std::string& note : notes) {
    // A note that would cross the bottom edge ends the list, since later ones lie lower still.
    if (y + lineHeight > height) break;
    canvas.TextOut(kMargin, y, note);
    y += lineHeight;
  }
}

void DrawViewMessage(platform::Canvas& canvas, int width, int height, const TDisplayColors& colors,
                     std::string_view text) {
  Clear(canvas, width, height, colors);
  canvas.SetFont(DecayTableFont(colors[TDisplayColors::Text]));
  canvas.SetBrushColor(colors[TDisplayColors::Background]);
  canvas.TextOut(kMargin, kMargin, text);
}

}  // namespace quarvel::decaywindow
