#pragma once

#include <cstdint>

#include "common/color.h"
#include "decaywindow/decay_plot.h"
#include "platform/canvas.h"

namespace quarvel::decaywindow {

// Draws the decay plot into (0, 0, width, height) in Arial 8 pt, its margins as wide as the
// labels in that font on this canvas: Background, a dB axis from 0 down to the
// plot's floor every 10 dB and a time axis in ms (s from a second on) in Grid and Text, each
// curve in its BandColor (cut at the axis's end) with its fit line dotted over the fit's range,
// and a legend of the bands at the right. Needs width ≥ 200 and height ≥ 100. UI thread only.
void DrawDecayChart(platform::Canvas& canvas, int width, int height, const common::TDisplayColors& colors,
                    const DecayPlot& plot);

// The step of the time grid for an axis of `endS` seconds: 1, 2 or 5 times a power of ten,
// the smallest that draws at most 10 lines.
double TimeGridStep(double endS);

}  // namespace quarvel::decaywindow
