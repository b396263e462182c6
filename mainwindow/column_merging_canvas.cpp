#include "mainwindow/column_merging_canvas.h"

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
  // Follows only a successful move, so that it stays in step with the target.
  if (moved) position_ = {x, y};
  return moved;
}

void ColumnMergingCanvas::LineTo(int x, int y) {
  // A dotted line counts its dots from its own start, so it is drawn as it comes.
  if (x != position_.x || style_ != platform::PenStyle::Solid) {
    Flush();
    target_.LineTo(x, y);
    position_ = {x, y};
    return;
  }
  const int from = position_.y;
  if (!open_) {
    open_ = true;
    low_ = high_ = from;
    leftLow_ = leftHigh_ = false;
  }
  if (y != from) {
    // A line covers its start; the extremes it starts from are covered from now on.
    leftLow_ = leftLow_ || from == low_;
    leftHigh_ = leftHigh_ || from == high_;
  }
  if (y < low_) {
    low_ = y;
    leftLow_ = false;
  }
  if (y > high_) {
    high_ = y;
    leftHigh_ = false;
  }
  position_ = {x, y};
}

void ColumnMergingCanvas::Flush() {
  if (!open_) return;
  open_ = false;
  if (low_ == high_) return;  // only lines of length zero
  const int x = position_.x;
  const int last = position_.y;
  // Every pixel between the extremes is covered; the last vertex only where a line left it.
  if (last == high_ && !leftHigh_) {
    target_.MoveTo(x, low_);
    target_.LineTo(x, high_);
  } else if (last == low_ && !leftLow_) {
    target_.MoveTo(x, high_);
    target_.LineTo(x, low_);
  } else {
    target_.MoveTo(x, low_);
    target_.LineTo(x, high_ == INT_MAX ? high_ : high_ + 1);
  }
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
