/*
 * Appends a record for each drawing or state call and keeps the current pen, brush, font and
 * position, which later records copy. A line or text therefore shows the state it was drawn with,
 * even if that changes afterwards. Measuring records nothing.
 */
#include "tests/support/recording_canvas.h"

#include <cstdlib>

#include "common/rounding.h"

namespace quarvel::testing {

void RecordingCanvas::SetPenColor(platform::TColor color) {
  pen_ = color;
  calls_.emplace_back(PenColorSet{color});
}

void RecordingCanvas::SetPenStyle(platform::PenStyle style) {
  style_ = style;
  calls_.emplace_back(PenStyleSet{style});
}

void RecordingCanvas::SetBrushColor(platform::TColor color) {
  brush_ = color;
  calls_.emplace_back(BrushColorSet{color});
}

void RecordingCanvas::SetFont(const platform::Font& font) {
  font_ = font;
  calls_.emplace_back(FontSet{font});
}

void RecordingCanvas::FillRect(const platform::Rect& rect) { calls_.emplace_back(Filled{rect, brush_}); }

bool RecordingCanvas::MoveTo(int x, int y) {
  bool accepted = true;
  // Allowed moves are used up first: after RefuseMoves(2, 1) the first move passes, the next two
  // are refused and the fourth passes.
  if (movesBeforeRefusal_ > 0) {
    --movesBeforeRefusal_;
  } else if (refusedMoves_ > 0) {
    --refusedMoves_;
    accepted = false;
  }
  if (accepted) position_ = {x, y};
  calls_.emplace_back(Moved{{x, y}, accepted});
  return accepted;
}

void RecordingCanvas::LineTo(int x, int y) {
  // Recorded before position_ is overwritten, since the old position is where this line starts.
  calls_.emplace_back(Line{position_, {x, y}, pen_, style_});
  position_ = {x, y};
}

void RecordingCanvas::TextOut(int x, int y, std::string_view text) {
  calls_.emplace_back(Text{{x, y}, std::string(text), font_, brush_});
}

platform::Size RecordingCanvas::TextExtent(std::string_view text) const {
  const int cell = std::abs(FontHeight());
  return {static_cast<int>(text.size()) * (cell / 2), cell};
}

int RecordingCanvas::FontHeight() const {
  if (font_.sizeInPixels) return -font_.size;
  // A size of 10 points gives 13.33 and so -13; TextExtent then makes each character 13 / 2 = 6
  // pixels wide.
  return -static_cast<int>(common::RoundHalfEven(font_.size * 96.0L / 72.0L));
}

void RecordingCanvas::SetClipRect(const platform::Rect& rect) { calls_.emplace_back(ClipSet{rect}); }

void RecordingCanvas::ClearClip() { calls_.emplace_back(ClipCleared{}); }

void RecordingCanvas::SetViewportOrigin(int x, int y) { calls_.emplace_back(ViewportOriginSet{{x, y}}); }

}  // namespace quarvel::testing
