#pragma once

#include "common/color.h"
#include "decaywindow/band_table.h"
#include "platform/canvas.h"

namespace quarvel::decaywindow {

// Draws the table with its top left at (x, y) in the current font: the captions, then a line
// a row, each column as wide as its widest cell, numbers right-aligned, the band left-aligned;
// text in `text` on `background`. Returns the height it took in pixels.
int DrawBandTable(platform::Canvas& canvas, int x, int y, const BandTable& table, common::TColor text,
                  common::TColor background);

// The height DrawBandTable takes for `table` in the canvas's current font.
int BandTableHeight(const platform::Canvas& canvas, const BandTable& table);

}  // namespace quarvel::decaywindow
