#pragma once

#include <string>
#include <string_view>

#include "common/color.h"

namespace quarvel::platform {

using common::TColor;

struct Point {
  int x = 0;
  int y = 0;
};

struct Size {
  int cx = 0;
  int cy = 0;
};

// Right and bottom edges are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

enum class PenStyle { Solid, Dotted };

struct Font {
  std::string name = "MS Sans Serif";
  // Points when sizeInPixels is false, device pixels (cell height) when true; a pixel size
  // stays the same on screen and on paper.
  int size = 8;
  bool sizeInPixels = false;
  TColor color = common::kBlack;
  int escapement = 0;  // tenths of a degree, counter-clockwise; 900 runs text upward
  int weight = 400;    // 300 light, 400 normal, 700 bold
};

// A drawing surface with GDI conventions: pixel coordinates, origin top left, Y down; pen
// width 1; coordinates outside the surface are clipped by the canvas itself.
class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;

  virtual void SetPenColor(TColor color) = 0;
  virtual void SetPenStyle(PenStyle style) = 0;
  virtual void SetBrushColor(TColor color) = 0;
  virtual TColor BrushColor() const = 0;
  virtual void SetFont(const Font& font) = 0;
  virtual const Font& CurrentFont() const = 0;
  void SetFontColor(TColor color) {
    Font f = CurrentFont();
    f.color = color;
    SetFont(f);
  }

  // Fills with the brush colour, right and bottom edges excluded.
  virtual void FillRect(const Rect& rect) = 0;
  // Sets the current position; false when the platform refuses the move.
  virtual bool MoveTo(int x, int y) = 0;
  // Draws from the current position to (x, y) without the end point itself, which becomes
  // the current position.
  virtual void LineTo(int x, int y) = 0;
  // Text in the font colour on an opaque box in the brush colour; (x, y) is the top left of
  // the text before rotation.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // Extent of the text along (cx) and across (cy) its baseline in the current font.
  virtual Size TextExtent(std::string_view text) const = 0;
  // The font height in the platform convention: negative pixels for a size in points.
  virtual int FontHeight() const = 0;

  // Paper only: limit drawing to a rectangle of device pixels and move the origin.
  virtual void SetClipRect(const Rect& rect) = 0;
  virtual void ClearClip() = 0;
  virtual void SetViewportOrigin(int x, int y) = 0;
};

}  // namespace quarvel::platform
