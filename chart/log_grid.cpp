#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "chart/curve_support.h"
#include "chart/decade_grid.h"
#include "chart/log_chart.h"
#include "chart/third_octave.h"

namespace quarvel::chart {

namespace {

constexpr int kLevelLineMoveAttempts = 11;
// The labels' 8 pt on the 96-dpi screen the decade levels were made for.
constexpr int kScreenLabelPixels = 11;

// The spaces are part of the drawn text and keep the digits off the left edge.
std::string LevelLabel(int valueDb) { return " " + std::to_string(valueDb) + " "; }

bool Overlaps(const platform::Rect& a, const platform::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The sparsest level that labels `freq`: its labels go first where labels would collide.
int LabelRank(double freq) {
  for (int level = 0; level <= static_cast<int>(DecadeGridLevel::D); ++level) {
    for (const DecadeGridLine& line : DecadeGridLines(static_cast<DecadeGridLevel>(level))) {
      if (line.freq == freq && !line.label.empty()) return level;
    }
  }
  return static_cast<int>(DecadeGridLevel::D);
}

}  // namespace

void LogChart::DrawLogGrid(platform::Canvas& canvas, std::uint16_t width, std::uint16_t height,
                           const TDisplayColors& colors, std::uint16_t upperBin, std::uint16_t lowerBin,
                           std::uint16_t linesGapDb, std::uint16_t rangeDb, std::uint32_t sampleRate,
                           std::uint16_t halfSize, bool markersShown, std::uint16_t markerX1,
                           std::uint16_t markerX2, bool thirdOctave, double& xScale, double& yScale) {
  canvas.SetBrushColor(colors[TDisplayColors::Background]);
  canvas.FillRect({0, 0, width, height});

  gridBinWidth_ = sampleRate / (2.0 * halfSize);
  gridLnMinFreq_ = std::log(lowerBin * gridBinWidth_);
  labels_.clear();
  labelRooms_.clear();
  labelBackground_ = colors[TDisplayColors::Background];
  labelFont_ = {.name = "Arial", .size = 8, .color = colors[TDisplayColors::Text]};

  canvas.SetFont(labelFont_);
  xScale = width / std::log(static_cast<double>(upperBin) / lowerBin);
  yScale = height / (2.0 * rangeDb);
  canvas.SetPenColor(colors[TDisplayColors::Grid]);

  DrawLevelGrid(canvas, width, height, linesGapDb, rangeDb, yScale);

  if (thirdOctave) {
    DrawBandGrid(canvas, height, colors[TDisplayColors::Text], xScale);
  } else {
    DrawDecadeGrid(canvas, width, height, xScale);
  }

  if (markersShown) {
    canvas.SetPenColor(colors[TDisplayColors::Marker]);
    canvas.SetPenStyle(platform::PenStyle::Dotted);
    canvas.MoveTo(markerX1, 0);
    canvas.LineTo(markerX1, height);
    canvas.MoveTo(markerX2, 0);
    canvas.LineTo(markerX2, height);
    canvas.SetPenStyle(platform::PenStyle::Solid);
  }
  DrawGridLabels(canvas);
}

void LogChart::DrawDecadeGrid(platform::Canvas& canvas, std::uint16_t width, std::uint16_t height, double xScale) {
  // Paper draws its 8 pt labels larger in pixels: its level is the one the same chart would
  // have on the screen, so that the labels keep the room they were given there.
  const double labelScale = std::max(1.0, std::abs(canvas.FontHeight()) / double{kScreenLabelPixels});
  struct Labelled {
    DecadeGridLine line;
    int x;
  };
  std::vector<Labelled> labelled;
  for (const DecadeGridLine& line : DecadeGridLines(SelectDecadeGridLevel(xScale / labelScale))) {
    // Beyond the upper limit a line would only be clipped away.
    const std::optional<int> column = LineColumn(xScale, line.freq);
    if (!column || *column > width) continue;
    DrawVerticalLine(canvas, height, xScale, line.freq);
    // A line at the right edge is clipped away, and so is its label.
    if (*column < width && !line.label.empty()) labelled.push_back({line, *column});
  }
  std::stable_sort(labelled.begin(), labelled.end(), [](const Labelled& a, const Labelled& b) {
    return LabelRank(a.line.freq) < LabelRank(b.line.freq);
  });
  // Half a blank on each side keeps neighbours a blank apart.
  const int margin = canvas.TextExtent(" ").cx / 2;
  for (const auto& [line, x] : labelled) {
    const platform::Size extent = canvas.TextExtent(line.label);
    // Whole inside the chart, even where its line is at the edge.
    const int left = std::clamp(ToPixel(x - extent.cx * 0.5), 0, std::max(width - extent.cx, 0));
    const int top = height - 1 + canvas.FontHeight();
    PlaceLabel({left, top, std::string(line.label), false},
               {left - margin, top, left + extent.cx + margin, top + extent.cy});
  }
}

bool LogChart::PlaceLabel(GridLabel label, const platform::Rect& room) {
  for (const platform::Rect& taken : labelRooms_) {
    if (Overlaps(room, taken)) return false;
  }
  labelRooms_.push_back(room);
  labels_.push_back(std::move(label));
  return true;
}

void LogChart::DrawGridLabels(platform::Canvas& canvas) const {
  canvas.SetBrushColor(labelBackground_);
  platform::Font rotated = BandLabelFont();
  rotated.color = labelFont_.color;
  for (const GridLabel& label : labels_) {
    canvas.SetFont(label.rotated ? rotated : labelFont_);
    canvas.TextOut(label.x, label.y, label.text);
  }
  canvas.SetFont(labelFont_);
}

void LogChart::DrawLevelGrid(platform::Canvas& canvas, std::uint16_t width, std::uint16_t height,
                             std::uint16_t linesGapDb, std::uint16_t rangeDb, double yScale) {
  const double yc = height * 0.5;
  const double step = linesGapDb * yScale;
  // Negative for a size in points, so adding half of it centres a label on its line.
  const double halfFont = canvas.FontHeight() * 0.5;
  const int right = width - 1;
  const auto label = [&](double y, int valueDb) {
    std::string text = LevelLabel(valueDb);
    const platform::Size extent = canvas.TextExtent(text);
    const int top = ToPixel(y + halfFont);
    PlaceLabel({0, top, std::move(text), false}, {0, top, extent.cx, top + extent.cy});
  };

  const int yZero = height / 2;
  MoveToWithRetries(canvas, 0, yZero, kLevelLineMoveAttempts);
  canvas.LineTo(right, yZero);
  label(yc, 0);

  // A gap of 0 would never reach the range: only the 0 dB line then.
  const int lines = linesGapDb == 0 ? 0 : (rangeDb - 1) / linesGapDb;
  for (int i = 1; i <= lines; ++i) {
    const int y = ToPixel(yc + i * step);
    MoveToWithRetries(canvas, 0, y, kLevelLineMoveAttempts);
    canvas.LineTo(right, y);
    label(yc + i * step, -i * linesGapDb);
  }
  for (int i = 1; i <= lines; ++i) {
    const int y = ToPixel(yc - i * step);
    canvas.MoveTo(0, y);
    canvas.LineTo(right, y);
    label(yc - i * step, i * linesGapDb);
  }
}

void LogChart::DrawBandGrid(platform::Canvas& canvas, std::uint16_t height, TColor textColor, double xScale) {
  const platform::Font previous = canvas.CurrentFont();
  platform::Font rotated = BandLabelFont();
  rotated.color = textColor;
  canvas.SetFont(rotated);
  // Band 0 (16 Hz) has no lower neighbour and so is never labelled.
  for (int k = 1; k < static_cast<int>(ThirdOctaveLabels.size()); ++k) {
    const double centre = ThirdOctaveCentre(k);
    const double edge = std::sqrt(ThirdOctaveCentre(k - 1) * centre);
    if (!DrawBandEdge(canvas, height, xScale, edge)) continue;
    const std::string_view label = ThirdOctaveLabels[static_cast<std::size_t>(k)];
    const platform::Size extent = canvas.TextExtent(label);
    // Rotated upward: the label starts textWidth below the top and is centred across.
    const int x = ToPixel((std::log(centre) - gridLnMinFreq_) * xScale - extent.cy * 0.5);
    PlaceLabel({x, extent.cx, std::string(label), true}, {x, 0, x + extent.cy, extent.cx});
  }
  canvas.SetFont(previous);
}

std::optional<int> LogChart::LineColumn(double xScale, double freq) const {
  const double lnFreq = std::log(freq);
  // Strictly above: a line at the lower limit itself is not drawn.
  if (!(lnFreq > gridLnMinFreq_)) return std::nullopt;
  return ToPixel((lnFreq - gridLnMinFreq_) * xScale);
}

std::optional<int> LogChart::DrawVerticalLine(platform::Canvas& canvas, std::uint16_t height, double xScale,
                                              double freq) const {
  const std::optional<int> x = LineColumn(xScale, freq);
  if (!x) return std::nullopt;
  canvas.MoveTo(*x, 0);
  canvas.LineTo(*x, height - 1);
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
