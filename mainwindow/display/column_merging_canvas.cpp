/*
 * Forwards drawing calls to the target canvas and keeps their order around a vertical run held
 * back for merging. Each call here that changes drawing state, moves the position or draws runs
 * Flush first, so held-back lines still appear with the pen, clip and origin they were issued
 * under. LineTo only widens the run while column and solid style stay the same.
 */
#include "mainwindow/display/column_merging_canvas.h"

#include <algorithm>
#include <climits>

namespace quarvel::mainwindow {

void ColumnMergingCanvas::SetPenColor(platform::TColor color) {
  Flush();
  target_.SetPenColor(color);
}

void ColumnMergingCanvas::SetPenStyle(platform::PenStyle style) {
  Flush();
  style_ = style;
  target_.SetPenStyle(style);
}

void ColumnMergingCanvas::SetBrushColor(platform::TColor color) {
  Flush();
  target_.SetBrushColor(color);
}

void ColumnMergingCanvas::SetFont(const platform::Font& font) {
  Flush();
  target_.SetFont(font);
}

void ColumnMergingCanvas::FillRect(const platform::Rect& rect) {
  Flush();
  target_.FillRect(rect);
}

bool ColumnMergingCanvas::MoveTo(int x, int y) {
  Flush();
  const bool moved = target_.MoveTo(x, y);
  // A refused move leaves position_ alone, so following lines still count from the old vertex.
  if (moved) position_ = {x, y};
  return moved;
}

void ColumnMergingCanvas::LineToOtherColumn(int x, int y) {
  Flush();
  target_.LineTo(x, y);
  position_ = {x, y};
}

void ColumnMergingCanvas::Flush() {
  if (startLow_ == kNoStart) return;  // no line of the run moved
  const int x = position_.x;
  const int last = position_.y;
  const int low = static_cast<int>(std::min<std::int64_t>(startLow_, last));
  const int high = static_cast<int>(std::max<std::int64_t>(startHigh_, last));
  // LineTo leaves out its end pixel. From 5 to 9 only 5 to 8 are drawn, and 9 joins once a further
  // line leaves it.
  const bool lastCovered = (low < last && last < high) || startLow_ == last || startHigh_ == last;
  startLow_ = kNoStart;
  startHigh_ = -kNoStart;
  if (lastCovered) {
    target_.MoveTo(x, low);
    target_.LineTo(x, high == INT_MAX ? high : high + 1);
  } else if (last == high) {
    target_.MoveTo(x, low);
    target_.LineTo(x, high);
  } else {
    target_.MoveTo(x, high);
    target_.LineTo(x, low);
  }
  // The target must end on the last vertex, where the next line starts.
  target_.MoveTo(x, last);
}

void ColumnMergingCanvas::TextOut(int x, int y, std::string_view text) {
  Flush();
  target_.TextOut(x, y, text);
}

void ColumnMergingCanvas::SetClipRect(const platform::Rect& rect) {
  Flush();
  target_.SetClipRect(rect);
}

void ColumnMergingCanvas::ClearClip() {
  Flush();
  target_.ClearClip();
}

void ColumnMergingCanvas::SetViewportOrigin(int x, int y) {
  Flush();
  target_.SetViewportOrigin(x, y);
}

}  // namespace quarvel::mainwindow
