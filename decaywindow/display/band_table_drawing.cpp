/*
 * Lays the band table out as text on a canvas, measuring in whatever font is current. The height
 * is computed by the same LineHeight that the drawing advances by, so a caller can reserve the
 * space first, provided the font is the same for both calls.
 */
#include "decaywindow/display/band_table_drawing.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace quarvel::decaywindow {
namespace {

int LineHeight(const platform::Canvas& canvas) { return std::abs(canvas.FontHeight()) + 3; }

}  // namespace

int BandTableHeight(const platform::Canvas& canvas, const BandTable& table) {
  return static_cast<int>(table.lines.size() + 1) * LineHeight(canvas);
}

int DrawBandTable(platform::Canvas& canvas, int x, int y, const BandTable& table, common::TColor text,
                  common::TColor background) {
  canvas.SetFontColor(text);
  canvas.SetBrushColor(background);
  // All cells, captions included, are measured before any is drawn, because a right-aligned cell
  // needs its column's final width.
  std::array<int, files::kAcousticsColumns> widths{};
  const auto widen = [&](const TableLine& line) {
    for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], canvas.TextExtent(line[c]).cx);
  };
  widen(table.captions);
  std::for_each(table.lines.begin(), table.lines.end(), widen);
  const int lineHeight = LineHeight(canvas);
  const int gap = lineHeight;  // between columns, a line's height on screen and paper alike
  int top = y;
  const auto draw = [&](const TableLine& line) {
    int left = x;
    for (std::size_t c = 0; c < line.size(); ++c) {
      const int width = canvas.TextExtent(line[c]).cx;
      // A 25-pixel number in a 40-pixel column starts 15 pixels in, so the right edges line up.
      canvas.TextOut(c == 0 ? left : left + widths[c] - width, top, line[c]);
      left += widths[c] + gap;
    }
    top += lineHeight;
  };
  draw(table.captions);
  std::for_each(table.lines.begin(), table.lines.end(), draw);
  return top - y;
}

}  // namespace quarvel::decaywindow
