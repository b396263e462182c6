/*
 * Turns the analysis options of a command line into a computed frequency response. The option
 * table fills a TAnalysisOptions, whose Window() settles which window applies once parsing is
 * over. FirstResponse then reads the time file, pads its samples to a full block, has the time
 * view's own commands place the window, and computes the response from it. A calibration file can
 * be applied to that result afterwards. Bad option values are thrown as BadArgument, while input
 * that cannot be used gives an empty result.
 */
#include "cli/analysis_window_option.h"

#include <algorithm>

#include "cli/option_values.h"
#include "cli/time_input.h"
#include "freqwindow/display/response_chart.h"
#include "freqwindow/response_computation.h"
#include "mainwindow/time_view_commands.h"
#include "platform/memory_settings_store.h"

namespace quarvel::cli {

// Matches the exact spelling only. Smooth is not among the names, since it is chosen by its own
// option.
std::optional<WindowKind> ParseWindowKind(std::string_view text) {
  if (text == "10ms") return WindowKind::Ms10;
  if (text == "20ms") return WindowKind::Ms20;
  if (text == "full") return WindowKind::Full;
  return std::nullopt;
}

namespace {

constexpr OptionRow<TAnalysisOptions> kRows[] = {
    {.name = "--window", .value = "10ms|20ms|full",
     .help = "the analysis window around the peak as after a measurement; full:\n"
             "from the start, the FFT size long [10ms]",
     .parse = [](TAnalysisOptions& o, std::string_view v) {
       const auto kind = ParseWindowKind(v);
       if (!kind) throw BadArgument{"--window must be one of 10ms, 20ms, full, not \"" + std::string(v) + "\""};
       o.window = *kind;
       // Tells an explicit "--window 10ms" from the default of the same value, which Window()
       // needs to detect a clash with --smooth.
       o.windowGiven = true;
     },
     .repeatable = true},
    {.name = "--smooth", .help = "the SMOOTH window instead (64 k samples and more)",
     .parse = [](TAnalysisOptions& o, std::string_view) { o.smooth = true; },
     .repeatable = true},
    {.name = "--fft", .value = "4096|8192|16384", .help = "the FFT size [4096]",
     .parse = [](TAnalysisOptions& o, std::string_view v) {
       const auto n = ParseNumber<int>(v);
       if (!n || (*n != 4096 && *n != 8192 && *n != 16384)) {
         throw BadArgument{"--fft must be one of 4096, 8192, 16384, not \"" + std::string(v) + "\""};
       }
       o.fftSize = *n;
     },
     .repeatable = true},
};

}  // namespace

std::span<const OptionRow<TAnalysisOptions>> TAnalysisOptions::Rows() { return kRows; }

// Call it after all options are parsed: the clash is checked here rather than in the rows, so the
// order of --smooth and --window does not matter.
WindowKind TAnalysisOptions::Window() const {
  if (smooth && windowGiven) throw BadArgument{"--smooth has its own window; leave out --window"};
  return smooth ? WindowKind::Smooth : window;
}

// The samples at the start of a block of 2^mlsItem values, zeros after them: 65535 samples of
// order 16 leave one zero at the end. The file must not hold more samples than the block.
std::vector<double> ResponseBlock(const files::TTimeFile& file) {
  std::vector<double> response(std::size_t{1} << file.mlsItem, 0.0);
  std::copy(file.samples.begin(), file.samples.end(), response.begin());
  return response;
}

freqwindow::TAnalysisWindow AnalysisWindow(WindowKind kind, std::int32_t fftSize, std::span<const double> response,
                                           std::int32_t peakPosition, std::uint32_t rate) {
  const mainwindow::TimeViewExtent extent{static_cast<std::int32_t>(response.size()), rate, peakPosition, fftSize};
  // A temporary view: the window commands set its cut positions, and just those two values are
  // taken from it.
  mainwindow::TTimeView view;
  switch (kind) {
    case WindowKind::Smooth:
      mainwindow::SetSmoothWindow(view, extent);
      break;
    case WindowKind::Full:
      mainwindow::SetFullWindow(view, extent);
      break;
    case WindowKind::Ms10:
      mainwindow::SetTenMsWindow(view, extent);
      break;
    case WindowKind::Ms20:
      mainwindow::SetTwentyMsWindow(view, extent);
      break;
  }
  return {response, view.CutLeft, view.CutRight, kind == WindowKind::Smooth};
}

std::optional<TFileResponse> FirstResponse(const std::filesystem::path& input, WindowKind window,
                                           std::int32_t fftSize, std::ostream& err,
                                           const files::ImpulseInputOptions& inputOptions) {
  const std::optional<files::TTimeFile> read = ReadTimeInput(input, err, inputOptions);
  if (!read) return std::nullopt;
  const files::TTimeFile& file = *read;
  const bool smooth = window == WindowKind::Smooth;
  // Order 16 is the first that reaches 64 k: 2^16 = 65536 samples, against 32768 for order 15.
  if (smooth && file.mlsItem < 16) {
    err << "quarvel-cli: --smooth needs a response of at least 64 k samples (MLS order 16 or 17)\n";
    return std::nullopt;
  }
  // Built in its final place before the computation, so that the window refers to the samples the
  // result itself owns. Smooth replaces the requested FFT size with its own frame size.
  std::optional<TFileResponse> r(std::in_place, TFileResponse{.rate = files::TimeFileRate(file),
                                                              .peakPosition = file.peakPosition,
                                                              .samples = ResponseBlock(file),
                                                              .doc = freqwindow::TResponseData(smooth ? freqwindow::kSmoothFrameSize : fftSize),
                                                              .view = {}});
  // The document's samples point into `samples`; moving the result keeps the vector's buffer.
  freqwindow::ComputeResponse(r->doc, AnalysisWindow(window, fftSize, r->samples, file.peakPosition, r->rate), r->rate);
  freqwindow::CompleteFirstComputation(r->doc, r->view, r->rate);
  return r;
}

// Settings go to a store in memory that ends with this call. Unless the load succeeds, the view's
// lower bin stays as it was, and the returned outcome tells the caller why.
freqwindow::TCalibrationLoad UseCalibrationFile(const std::filesystem::path& file, TFileResponse& response) {
  platform::MemorySettingsStore store;
  freqwindow::TCalibrationLoad load = freqwindow::LoadCalibration(response.doc, file, response.rate, store);
  if (load.kind == freqwindow::TLoadOutcome::Kind::Loaded) {
    response.view.LowerBin = freqwindow::ToggleUseCal(response.doc, store);
  }
  return load;
}

}  // namespace quarvel::cli
