#pragma once

#include <span>

#include "analysis/room/waterfall.h"
#include "common/color.h"
#include "platform/canvas.h"

namespace quarvel::decaywindow {

// What the waterfall shows of its slices: a log-frequency axis and the levels above −rangeDb.
struct WaterfallView {
  double lowerHz = 20;
  double upperHz = 20000;
  double rangeDb = 50;
};

// The view of a window of `length` samples: from one period of the window (20 Hz at the
// least) up to 20 kHz or the Nyquist limit, 50 dB deep.
WaterfallView DefaultWaterfallView(double rateHz, std::size_t length);

// Draws the slices (front first, as Waterfall returns them) into (0, 0, width, height) in the
// frequency chart's colours and decade grid: the front slice at the bottom left, each later one
// up and to the right, drawn back to front, each hiding what lies behind it; the decade lines
// on the floor, the dB axis at the front, the slices' start times along the right. Levels are
// re the front slice's largest; a bin is shown at its frequency k·rate/N, N the slices' size.
// Needs width ≥ 200, height ≥ 150 and lowerHz < upperHz. UI thread only.
void DrawWaterfall(platform::Canvas& canvas, int width, int height, const common::TDisplayColors& colors,
                   std::span<const analysis::WaterfallSlice> slices, double rateHz, const WaterfallView& view);

}  // namespace quarvel::decaywindow
