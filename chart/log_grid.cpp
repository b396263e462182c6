/*
 * Draws the empty chart on which curves are later plotted: background, level lines, frequency
 * lines and markers, in that order. DrawLogGrid first stores the bin width and the logarithm of
 * the lower limit in the chart, and both frequency grids place their lines from that stored limit.
 * The two scales go back to the caller, who hands them on to the plotting calls. The helpers draw
 * with whatever pen and font the canvas holds, so colours and fonts are set before they run.
 */
#include <cmath>
#include <optional>
#include <string>

#include "chart/curve_support.h"
#include "chart/decade_grid.h"
#include "chart/log_chart.h"
#include "chart/third_octave.h"

namespace quarvel::chart {

namespace {

constexpr int kLevelLineMoveAttempts = 11;

// The spaces are part of the drawn text and keep the digits off the left edge.
std::string LevelLabel(int valueDb) { return " " + std::to_string(valueDb) + " "; }

}  // namespace

void LogChart::DrawLogGrid(platform::Canvas& canvas, std::uint16_t width, std::uint16_t height,
                           const TDisplayColors& colors, std::uint16_t upperBin, std::uint16_t lowerBin,
                           std::uint16_t linesGapDb, std::uint16_t rangeDb, std::uint16_t sampleRate,
                           std::uint16_t halfSize, bool markersShown, std::uint16_t markerX1,
                           std::uint16_t markerX2, bool thirdOctave, double& xScale, double& yScale) {
  canvas.SetBrushColor(colors[TDisplayColors::Background]);
  canvas.FillRect({0, 0, width, height});

  // The 2.0 makes this a floating-point division: 44100 Hz with a halfSize of 2048 gives 10.77 Hz
  // a bin, not 10.
  gridBinWidth_ = sampleRate / (2.0 * halfSize);
  gridLnMinFreq_ = std::log(lowerBin * gridBinWidth_);

  canvas.SetFont({.name = "Arial", .size = 8, .color = colors[TDisplayColors::Text]});
  // Pixels per unit of natural logarithm. The bin width cancels out of the ratio, and the cast
  // keeps it from being truncated: 800 pixels over bins 2 to 2000 give 800 / ln 1000 = 115.8.
  xScale = width / std::log(static_cast<double>(upperBin) / lowerBin);
  // Pixels per dB over both halves: 400 pixels at ±50 dB give 4.
  yScale = height / (2.0 * rangeDb);
  canvas.SetPenColor(colors[TDisplayColors::Grid]);

  DrawLevelGrid(canvas, width, height, linesGapDb, rangeDb, yScale);

  if (thirdOctave) {
    DrawBandGrid(canvas, height, colors[TDisplayColors::Text], xScale);
  } else {
    // The density of lines follows from the pixels per logarithmic unit. Lines at or below the
    // lower limit are dropped inside DrawFreqLine, so its result is not needed here.
    for (const DecadeGridLine& line : DecadeGridLines(SelectDecadeGridLevel(xScale))) {
      DrawFreqLine(canvas, height, line.label, xScale, line.freq);
    }
  }

  // Marker positions are pixel columns, not frequencies, so they do not pass through the
  // logarithmic mapping.
  if (markersShown) {
    canvas.SetPenColor(colors[TDisplayColors::Marker]);
    canvas.SetPenStyle(platform::PenStyle::Dotted);
    canvas.MoveTo(markerX1, 0);
    canvas.LineTo(markerX1, height);
    canvas.MoveTo(markerX2, 0);
    canvas.LineTo(markerX2, height);
    canvas.SetPenStyle(platform::PenStyle::Solid);
  }
}

// Must run after the chart font is set, because the label offset comes from the canvas's current
// font height.
void LogChart::DrawLevelGrid(platform::Canvas& canvas, std::uint16_t width, std::uint16_t height,
                             std::uint16_t linesGapDb, std::uint16_t rangeDb, double yScale) const {
  const double yc = height * 0.5;
  const double step = linesGapDb * yScale;
  // Negative for a size in points, so adding half of it centres a label on its line.
  const double halfFont = canvas.FontHeight() * 0.5;
  const int right = width - 1;

  const int yZero = height / 2;
  MoveToWithRetries(canvas, 0, yZero, kLevelLineMoveAttempts);
  canvas.LineTo(right, yZero);
  canvas.TextOut(0, ToPixel(yc + halfFont), LevelLabel(0));

  // A gap of 0 would never reach the range: only the 0 dB line then.
  const int lines = linesGapDb == 0 ? 0 : (rangeDb - 1) / linesGapDb;
  // Pixel rows grow downward, so adding to the centre gives the negative levels. The − 1 in the
  // count keeps a line off the edge: range 50 with gap 10 gives 49 / 10 = 4 lines, down to −40 dB.
  for (int i = 1; i <= lines; ++i) {
    const int y = ToPixel(yc + i * step);
    MoveToWithRetries(canvas, 0, y, kLevelLineMoveAttempts);
    canvas.LineTo(right, y);
    canvas.TextOut(0, ToPixel(yc + i * step + halfFont), LevelLabel(-i * linesGapDb));
  }
  for (int i = 1; i <= lines; ++i) {
    const int y = ToPixel(yc - i * step);
    canvas.MoveTo(0, y);
    canvas.LineTo(right, y);
    canvas.TextOut(0, ToPixel(yc - i * step + halfFont), LevelLabel(i * linesGapDb));
  }
}

void LogChart::DrawBandGrid(platform::Canvas& canvas, std::uint16_t height, TColor textColor,
                            double xScale) const {
  const platform::Font previous = canvas.CurrentFont();
  canvas.SetFont(BandLabelFont());
  canvas.SetFontColor(textColor);
  // Band 0 (16 Hz) has no lower neighbour and so is never labelled.
  for (int k = 1; k < static_cast<int>(ThirdOctaveLabels.size()); ++k) {
    const double centre = ThirdOctaveCentre(k);
    // The geometric mean lies midway between two centres on a logarithmic axis: 100 and 125 Hz
    // meet at 111.8 Hz.
    const double edge = std::sqrt(ThirdOctaveCentre(k - 1) * centre);
    // A band whose lower edge is off the chart loses its label too, even if its centre is visible.
    if (!DrawBandEdge(canvas, height, xScale, edge)) continue;
    const std::string_view label = ThirdOctaveLabels[static_cast<std::size_t>(k)];
    const platform::Size extent = canvas.TextExtent(label);
    // Rotated upward: the label starts textWidth below the top and is centred across.
    canvas.TextOut(ToPixel((std::log(centre) - gridLnMinFreq_) * xScale - extent.cy * 0.5), extent.cx, label);
  }
  // Puts the chart font back, which DrawLogGrid promises to leave on the canvas.
  canvas.SetFont(previous);
}

std::optional<int> LogChart::DrawVerticalLine(platform::Canvas& canvas, std::uint16_t height, double xScale,
                                              double freq) const {
  // The logarithm of 0 is minus infinity and that of a negative number is NaN; the negated
  // comparison below turns both away.
  const double lnFreq = std::log(freq);
  // Strictly above: a line at the lower limit itself is not drawn.
  if (!(lnFreq > gridLnMinFreq_)) return std::nullopt;
  // With three decades across 800 pixels, a line ten times above the lower limit lands near column
  // 267.
  const int x = ToPixel((lnFreq - gridLnMinFreq_) * xScale);
  canvas.MoveTo(x, 0);
  canvas.LineTo(x, height - 1);
  return x;
}

bool LogChart::DrawBandEdge(platform::Canvas& canvas, std::uint16_t height, double xScale, double freq) const {
  return DrawVerticalLine(canvas, height, xScale, freq).has_value();
}

bool LogChart::DrawFreqLine(platform::Canvas& canvas, std::uint16_t height, std::string_view text, double xScale,
                            double freq) const {
  const std::optional<int> x = DrawVerticalLine(canvas, height, xScale, freq);
  // Without a line there is no label either.
  if (!x) return false;
  if (!text.empty()) {
    const int textWidth = canvas.TextExtent(text).cx;
    // The font height is negative here, so adding it lifts the text above the bottom row: height
    // 400 and −11 give row 388.
    canvas.TextOut(ToPixel(*x - textWidth * 0.5), height - 1 + canvas.FontHeight(), text);
  }
  return true;
}

}  // namespace quarvel::chart
