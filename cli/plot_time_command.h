#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string_view>

namespace quarvel::cli {

// `plot FILE --time OUT.png [--size WxH] [--window full|10ms|20ms]`: the time view of a time
// file as the main window draws it, the main trace above the overview strip, saved as PNG.
// Needs the GUI application of RunPlot. Returns an exit status of commands.h.
int RunTimePlot(const std::filesystem::path& file, std::span<const std::string_view> options, std::ostream& err);

}  // namespace quarvel::cli
