#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace quarvel::cli {

// `plot FILE --time OUT.png [--size WxH] [--window full|10ms|20ms]`: the time view of a time
// file as the main window draws it, the main trace above the overview strip, saved as PNG.
// `args` are those after "plot". Needs the GUI application of RunPlot. Returns an exit
// status of exit_status.h.
int RunTimePlot(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

std::string PlotTimeHelp();

}  // namespace quarvel::cli
