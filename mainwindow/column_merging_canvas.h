#pragma once

#include <cstdint>

#include "platform/canvas.h"

namespace quarvel::mainwindow {

// A canvas in front of another that gives the same pixels with fewer lines: consecutive solid
// lines that stay in one pixel column are drawn as the one vertical run of pixels they cover.
// A polyline of many vertices per column (a long response on a narrow view) then costs what
// its columns do. Every other call passes through at once, after the pending run. The target
// must outlive it; the run is drawn at the latest when the canvas is destroyed.
class ColumnMergingCanvas : public platform::Canvas {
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
  void LineTo(int x, int y) override;
  void TextOut(int x, int y, std::string_view text) override;
  platform::Size TextExtent(std::string_view text) const override { return target_.TextExtent(text); }
  int FontHeight() const override { return target_.FontHeight(); }
  void SetClipRect(const platform::Rect& rect) override;
  void ClearClip() override;
  void SetViewportOrigin(int x, int y) override;

  // Draws the pending run, if any.
  void Flush();

 private:
  platform::Canvas& target_;
  platform::PenStyle style_ = platform::PenStyle::Solid;
  platform::Point position_;
  // The pending run: lines from `start` through its vertices in column position_.x, drawn by
  // none yet. Its pixels are low ... high, less the last vertex when no line left it.
  bool open_ = false;
  int low_ = 0;
  int high_ = 0;
  bool leftLow_ = false;   // a line of the run started at `low_`
  bool leftHigh_ = false;  // a line of the run started at `high_`
};

}  // namespace quarvel::mainwindow
