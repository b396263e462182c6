/*
 * Lends a callback part of a page in local coordinates, then frames it and restores the page.
 */
#include "chart/framed_drawing.h"

#include "common/color.h"

namespace quarvel::chart {

void DrawFramed(platform::Canvas& page, int left, int top, int width, int height, int pageWidth, int pageHeight,
                const std::function<void()>& draw) {
  page.SetClipRect({left, top, left + width, top + height});
  page.SetViewportOrigin(left, top);
  draw();
  page.SetPenColor(common::kBlack);
  page.SetPenStyle(platform::PenStyle::Solid);
  page.MoveTo(0, 0);
  // A width of 100 puts the right side at x = 99, the area's last column.
  page.LineTo(width - 1, 0);
  page.LineTo(width - 1, height - 1);
  page.LineTo(0, height - 1);
  page.LineTo(0, 0);
  page.ClearClip();
  page.SetClipRect({0, 0, pageWidth, pageHeight});
  page.SetViewportOrigin(0, 0);
}

}  // namespace quarvel::chart
