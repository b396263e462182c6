#pragma once

#include <string_view>

#include "common/color.h"
#include "decaywindow/band_table.h"
#include "decaywindow/decay_plot.h"
#include "platform/printer.h"

namespace quarvel::decaywindow {

inline constexpr char kDecayPrintJobTitle[] = "QVL Decay Printout";

// Paper colours: white, light grey grid, black text; the bands keep their colours.
common::TDisplayColors DecayPrintColors();

// One print job of `copies` landscape pages (nothing for 0 or less), each with the decay plot
// over the band table inside a 100-pixel margin, a frame around the plot and `header` 70
// pixels above the page's lower edge, as the frequency window prints.
void PrintDecay(platform::Printer& printer, const DecayPlot& plot, const BandTable& table, std::string_view header,
                int copies);

}  // namespace quarvel::decaywindow
