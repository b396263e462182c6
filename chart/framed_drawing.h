#pragma once

#include <functional>

#include "platform/canvas.h"

namespace quarvel::chart {

// Draws into the area `width` × `height` at (left, top) of a printed page as into a canvas of its
// own: clipped to the area, its origin at the area's corner, `draw` first and a black frame of
// one pixel over the area's edge after. The page is whole and unshifted again afterwards, its
// size `pageWidth` × `pageHeight`.
void DrawFramed(platform::Canvas& page, int left, int top, int width, int height, int pageWidth, int pageHeight,
                const std::function<void()>& draw);

}  // namespace quarvel::chart
