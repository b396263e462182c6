#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/canvas.h"

namespace quarvel::mainwindow {

// A canvas in front of another that gives the same pixels with fewer lines: consecutive solid
// lines that stay in one pixel column are drawn as the one vertical run of pixels they cover.
// A polyline of many vertices per column (a long response on a narrow view) then costs what
// its columns do. Every other call passes through at once, after the pending run. The target
// must outlive it; the run is drawn at the latest when the canvas is destroyed.
class ColumnMergingCanvas final : public platform::Canvas {
 public:
  explicit ColumnMergingCanvas(platform::Canvas& target) : target_(target) {}
  ColumnMergingCanvas(const ColumnMergingCanvas&) = delete;
  ColumnMergingCanvas& operator=(const ColumnMergingCanvas&) = delete;
  ~ColumnMergingCanvas() override { Flush(); }

  int Width() const override { return target_.Width(); }
  int Height() const override { return target_.Height(); }
  void SetPenColor(platform::TColor color) override;
  void SetPenStyle(platform::PenStyle style) override;
  void SetBrushColor(platform::TColor color) override;
  platform::TColor BrushColor() const override { return target_.BrushColor(); }
  void SetFont(const platform::Font& font) override;
  const platform::Font& CurrentFont() const override { return target_.CurrentFont(); }
  void FillRect(const platform::Rect& rect) override;
  bool MoveTo(int x, int y) override;
  void LineTo(int x, int y) override {
    if (x != position_.x || style_ != platform::PenStyle::Solid) {
      LineToOtherColumn(x, y);
    } else {
      Extend(0, 1, [y](std::int32_t) { return y; });
    }
  }
  // Lines from the current position through (xOf(i), yOf(i)) for i = first ... last - 1, as
  // that many LineTo calls would draw them; xOf must not decrease with i. Inline: a point that
  // stays in its column costs yOf and a few instructions.
  template <typename XOf, typename YOf>
  void MonotonePolyline(std::int32_t first, std::int32_t last, XOf&& xOf, YOf&& yOf);
  void TextOut(int x, int y, std::string_view text) override;
  platform::Size TextExtent(std::string_view text) const override { return target_.TextExtent(text); }
  int FontHeight() const override { return target_.FontHeight(); }
  void SetClipRect(const platform::Rect& rect) override;
  void ClearClip() override;
  void SetViewportOrigin(int x, int y) override;

  // Draws the pending run, if any.
  void Flush();

 private:
  // The run drawn, then the line as it is: into another column, or dotted (its dots count
  // from its own start).
  void LineToOtherColumn(int x, int y);
  // Lines in the current column to yOf(i) for i = first ... last - 1, added to the run.
  template <typename YOf>
  void Extend(std::int32_t first, std::int32_t last, YOf&& yOf);

  platform::Canvas& target_;
  platform::PenStyle style_ = platform::PenStyle::Solid;
  platform::Point position_;
  // The pending run: lines in column position_.x not drawn yet. startLow_ and startHigh_ are
  // the lowest and highest Y that a line of it moved away from (kNoStart and -kNoStart while
  // none has). The run covers every pixel between those and the last vertex; the last vertex
  // itself only where a line moved away from it or passed over it.
  static constexpr std::int64_t kNoStart = std::int64_t{1} << 40;
  std::int64_t startLow_ = kNoStart;
  std::int64_t startHigh_ = -kNoStart;
};

template <typename YOf>
void ColumnMergingCanvas::Extend(std::int32_t first, std::int32_t last, YOf&& yOf) {
  int y = position_.y;
  std::int64_t startLow = startLow_;
  std::int64_t startHigh = startHigh_;
  for (std::int32_t i = first; i < last; ++i) {
    const int to = yOf(i);
    // Only a line that moves covers its start; a start of one that does not is put beyond
    // every pixel. Without branches: the values of a response are unpredictable.
    const std::int64_t beyond = std::int64_t{to == y} << 41;
    startLow = std::min(startLow, y + beyond);
    startHigh = std::max(startHigh, y - beyond);
    y = to;
  }
  position_.y = y;
  startLow_ = startLow;
  startHigh_ = startHigh;
}

template <typename XOf, typename YOf>
void ColumnMergingCanvas::MonotonePolyline(std::int32_t first, std::int32_t last, XOf&& xOf, YOf&& yOf) {
  std::int32_t i = first;
  while (i < last) {
    const int x = xOf(i);
    if (x != position_.x || style_ != platform::PenStyle::Solid) {
      LineToOtherColumn(x, yOf(i));
      ++i;
      continue;
    }
    // The points of this column end where X first differs: galloping, then halving.
    std::int32_t inside = i;
    std::int32_t step = 1;
    while (last - inside > step && xOf(inside + step) == x) {
      inside += step;
      step *= 2;
    }
    std::int32_t outside = std::min(inside + step, last);
    while (outside - inside > 1) {
      const std::int32_t middle = inside + (outside - inside) / 2;
      (xOf(middle) == x ? inside : outside) = middle;
    }
    Extend(i, outside, yOf);
    i = outside;
  }
}

}  // namespace quarvel::mainwindow
