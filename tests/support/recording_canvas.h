#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/canvas.h"

namespace quarvel::testing {

// A canvas that draws nothing and records every call, for checking drawings call by call.
// Fonts measure deterministically: the height is −Round(points × 96 / 72) for a size in
// points and −size for one in pixels (the screen convention at 96 dpi); every character is
// cell / 2 pixels wide (integer division, cell = |height|), and the extent across the
// baseline is the cell. Moves can be made to fail to exercise retries.
class RecordingCanvas : public platform::Canvas {
 public:
  struct PenColorSet { platform::TColor color; };
  struct PenStyleSet { platform::PenStyle style; };
  struct BrushColorSet { platform::TColor color; };
  struct FontSet { platform::Font font; };
  struct Filled { platform::Rect rect; platform::TColor color; };
  struct Moved { platform::Point to; bool accepted; };
  // A line as drawn: from the current position to `to`, in the pen of the moment.
  struct Line {
    platform::Point from;
    platform::Point to;
    platform::TColor color;
    platform::PenStyle style;
  };
  // A text as written: position, font (with its colour) and the opaque box's colour.
  struct Text {
    platform::Point at;
    std::string text;
    platform::Font font;
    platform::TColor background;
  };
  struct ClipSet { platform::Rect rect; };
  struct ClipCleared {};
  struct ViewportOriginSet { platform::Point origin; };
  using Call = std::variant<PenColorSet, PenStyleSet, BrushColorSet, FontSet, Filled, Moved, Line, Text, ClipSet,
                            ClipCleared, ViewportOriginSet>;

  RecordingCanvas(int width, int height) : width_(width), height_(height) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetPenColor(platform::TColor color) override;
  void SetPenStyle(platform::PenStyle style) override;
  void SetBrushColor(platform::TColor color) override;
  platform::TColor BrushColor() const override { return brush_; }
  void SetFont(const platform::Font& font) override;
  const platform::Font& CurrentFont() const override { return font_; }
  void FillRect(const platform::Rect& rect) override;
  bool MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void TextOut(int x, int y, std::string_view text) override;
  platform::Size TextExtent(std::string_view text) const override;
  int FontHeight() const override;
  void SetClipRect(const platform::Rect& rect) override;
  void ClearClip() override;
  void SetViewportOrigin(int x, int y) override;

  // After `after` further moves, the next `count` are refused (and recorded as refused); a
  // refused move leaves the position where it was.
  void RefuseMoves(int count, int after = 0) {
    refusedMoves_ = count;
    movesBeforeRefusal_ = after;
  }

  // Every call in order.
  const std::vector<Call>& calls() const { return calls_; }
  // The calls of one kind, in order.
  template <typename T>
  std::vector<T> Recorded() const {
    std::vector<T> out;
    for (const Call& call : calls_) {
      if (const T* c = std::get_if<T>(&call)) out.push_back(*c);
    }
    return out;
  }
  std::vector<Line> lines() const { return Recorded<Line>(); }
  std::vector<Text> texts() const { return Recorded<Text>(); }
  std::vector<Moved> moves() const { return Recorded<Moved>(); }

  platform::TColor penColor() const { return pen_; }
  platform::PenStyle penStyle() const { return style_; }

 private:
  int width_;
  int height_;
  platform::TColor pen_ = common::kBlack;
  platform::PenStyle style_ = platform::PenStyle::Solid;
  platform::TColor brush_ = common::kWhite;
  platform::Font font_;
  platform::Point position_;
  int refusedMoves_ = 0;
  int movesBeforeRefusal_ = 0;
  std::vector<Call> calls_;
};

}  // namespace quarvel::testing
