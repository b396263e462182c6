#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace quarvel::cli {

// `quarvel-cli plot FILE --response OUT.png [--smooth] [--window 10ms|20ms|full]
// [--size WxH] [--fft 4096|8192|16384] [--cal FILE] [--overlay FILE] [--pdf OUT.pdf]`: the
// frequency window's chart of a time file, with the analysis window the main window would set
// after a measurement, the window's default limits, range and gain and the BRENVO STYLE
// colours, calibrated and with an overlay as USE CAL and SHOW OVERLAY show them, drawn as the
// window draws it onto an image, and printed as its PRINT prints onto a PDF page. Needs the
// GUI application of RunPlot. Returns an exit status of exit_status.h with one line on err.
int RunPlotResponse(std::span<const std::string_view> plotArgs, std::ostream& out, std::ostream& err);

std::string PlotResponseHelp();

}  // namespace quarvel::cli
