#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/color.h"
#include "platform/canvas.h"

namespace quarvel::freqwindow {

// A label of a scale along the chart's right edge, at its row y (chart pixels, may be
// fractional).
struct TScaleTick {
  double y = 0.0;
  std::string text;
};

// Writes each tick's label right-aligned at column `right` with a short tick mark, in the
// current font in `color` on boxes of `background` (the font is left as it was); in the order given, a label that would
// overlap one written before it, or stand partly outside 0 … height, is left out. Returns the
// column left of the widest label written (`right` when none was), where another scale may end.
int DrawRightScale(platform::Canvas& canvas, int right, int height, std::span<const TScaleTick> ticks,
                   common::TColor color, common::TColor background);

// The delay curves' own scale in ms: from lowMs at the chart's bottom edge to highMs at its top,
// in steps of stepMs.
struct TDelayScale {
  double lowMs = 0.0;
  double highMs = 0.0;
  double stepMs = 0.0;
};

// The scale for a delay curve of `valuesMs` (one value per chart column, the non-finite ones
// ignored); empty for no finite value.
std::optional<TDelayScale> ChooseDelayScale(std::vector<double> valuesMs);

// The chart row of `ms` on `scale` in a chart `height` pixels high.
double DelayRow(const TDelayScale& scale, double ms, int height);

// The labels of the scale's inner steps ("12.5 ms"), with `decimalSeparator`.
std::vector<TScaleTick> DelayTicks(const TDelayScale& scale, int height, char decimalSeparator);

// The labels of the distortion curves read in %: a curve of r % lies at 20·log10(r / 100) dB
// re the chart's 0 dB line moved by GAIN, so 100 % is that line and each decade is 20 dB of
// the level grid. Decades first, then 5 and 2 of each decade, 0.0001 % … 100 %; only those
// inside the chart (centre row yc, yScale pixels per dB, `height` pixels high).
std::vector<TScaleTick> PercentTicks(double yc, double yScale, double gainDb, int height, char decimalSeparator);

}  // namespace quarvel::freqwindow
