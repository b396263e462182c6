#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_table.h"
#include "files/impulse_input.h"
#include "files/time_file.h"
#include "freqwindow/calibration.h"
#include "freqwindow/display/chart_view.h"
#include "freqwindow/frequency_window_host.h"
#include "freqwindow/response_data.h"

namespace quarvel::cli {

// The main window's analysis windows a command line can ask for.
enum class WindowKind { Ms10, Ms20, Full, Smooth };

// "10ms", "20ms" or "full"; empty for anything else.
std::optional<WindowKind> ParseWindowKind(std::string_view text);

// The analysis options of the response commands: --window, --smooth and --fft.
struct TAnalysisOptions {
  WindowKind window = WindowKind::Ms10;  // the main window's window after a measurement
  bool windowGiven = false;
  bool smooth = false;
  std::int32_t fftSize = 4096;  // the FFT SIZE a first start of the program has

  static std::span<const OptionRow<TAnalysisOptions>> Rows();
  // The window asked for; BadArgument when --smooth and --window are both given.
  WindowKind Window() const;
};

// The file's samples in a block of its MLS size, zeros after, as the main window holds them.
std::vector<double> ResponseBlock(const files::TTimeFile& file);

// The cuts the main window's window commands set: around the peak for 10 ms, 20 ms and
// SMOOTH, the first F − 1 samples for Full (F the FFT size). `response` must outlive the result.
freqwindow::TAnalysisWindow AnalysisWindow(WindowKind kind, std::int32_t fftSize, std::span<const double> response,
                                           std::int32_t peakPosition, std::uint32_t rate);

// A file's response after the frequency window's first computation, with its view fitted.
struct TFileResponse {
  std::uint32_t rate = 0;  // the file's own
  std::int32_t peakPosition = 0;
  std::vector<double> samples;  // the block the document's samples point into
  freqwindow::TResponseData doc;
  freqwindow::TChartView view;
};

// The first computation of the time file or WAV `input` in `window`; empty, after saying why
// on `err`, when the file is refused or the smooth window asks for more samples than it holds.
std::optional<TFileResponse> FirstResponse(const std::filesystem::path& input, WindowKind window,
                                           std::int32_t fftSize, std::ostream& err,
                                           const files::ImpulseInputOptions& inputOptions = {});

// LOAD CAL of `file`, then USE CAL when it was taken; the calibration's record of its file
// stays within the run. Returns the load as it went.
freqwindow::TCalibrationLoad UseCalibrationFile(const std::filesystem::path& file, TFileResponse& response);

}  // namespace quarvel::cli
