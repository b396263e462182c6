#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "files/time_file.h"
#include "freqwindow/frequency_window_host.h"

namespace quarvel::cli {

// The main window's analysis windows a command line can ask for.
enum class WindowKind { Ms10, Ms20, Full, Smooth };

// "10ms", "20ms" or "full"; empty for anything else.
std::optional<WindowKind> ParseWindowKind(std::string_view text);

// A whole number written as digits only.
std::optional<int> ParseWhole(std::string_view text);

// The file's samples in a block of its MLS size, zeros after, as the main window holds them.
std::vector<double> ResponseBlock(const files::TTimeFile& file);

// The cuts the main window's window commands set: around the peak for 10 ms, 20 ms and
// SMOOTH, the first F − 1 samples for Full (F the FFT size). `response` must outlive the result.
freqwindow::TAnalysisWindow AnalysisWindow(WindowKind kind, std::int32_t fftSize, std::span<const double> response,
                                           std::int32_t peakPosition, std::uint16_t rate);

}  // namespace quarvel::cli
