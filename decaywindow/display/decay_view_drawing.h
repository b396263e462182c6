#pragma once
// The decay window's two views on screen: the decay plot over the band table and its notes,
// and a line of text where a view has nothing to draw.
#include <string>
#include <string_view>
#include <vector>

#include "common/color.h"
#include "decaywindow/band_table.h"
#include "decaywindow/decay_plot.h"
#include "platform/canvas.h"

namespace quarvel::decaywindow {

// The smallest box DrawDecayView draws into; a smaller one is left in Background.
inline constexpr int kDecayViewMinWidth = 200;
inline constexpr int kDecayViewMinHeight = 100;

// The table's and the notes' font: Arial 9 pt.
platform::Font DecayTableFont(common::TColor color);

// Into (0, 0, width, height): the decay chart across the top, the band table below it in the
// Text colour, then as many of `notes` as fit, one a line. The chart takes what the table, the
// notes and their gaps leave, at least kDecayViewMinHeight and two fifths of the height. UI
// thread only.
void DrawDecayView(platform::Canvas& canvas, int width, int height, const common::TDisplayColors& colors,
                   const DecayPlot& plot, const BandTable& table, const std::vector<std::string>& notes);

// The height DrawDecayView needs to show the table and `noteLines` notes beside a chart of
// `chartHeight` pixels, in the table font on this canvas.
int DecayViewHeight(platform::Canvas& canvas, const BandTable& table, std::size_t noteLines, int chartHeight);

// Background with `text` in the Text colour at the top left, for a view without a drawing.
void DrawViewMessage(platform::Canvas& canvas, int width, int height, const common::TDisplayColors& colors,
                     std::string_view text);

}  // namespace quarvel::decaywindow
