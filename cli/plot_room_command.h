#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace quarvel::cli {

// `plot FILE --decay OUT.png [--bands octave|third] [--size WxH]`: the energy decay of every
// band with its fit line. `args` are those after "plot". Needs the GUI application of RunPlot.
// Returns an exit status of exit_status.h.
int RunDecayPlot(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
std::string PlotDecayUsage();

// `plot FILE --waterfall OUT.png [--slices N] [--step-ms T] [--window 10ms|20ms|full]
// [--fft N] [--size WxH]`: the cumulative spectral decay of the analysis window.
int RunWaterfallPlot(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
std::string PlotWaterfallUsage();

}  // namespace quarvel::cli
