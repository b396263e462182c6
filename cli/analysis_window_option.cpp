#include "cli/analysis_window_option.h"

#include <algorithm>
#include <charconv>

#include "cli/time_input.h"
#include "freqwindow/display/response_chart.h"
#include "freqwindow/response_computation.h"
#include "mainwindow/time_view_commands.h"
#include "platform/memory_settings_store.h"

namespace quarvel::cli {

std::optional<WindowKind> ParseWindowKind(std::string_view text) {
  if (text == "10ms") return WindowKind::Ms10;
  if (text == "20ms") return WindowKind::Ms20;
  if (text == "full") return WindowKind::Full;
  return std::nullopt;
}

std::optional<int> ParseWhole(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string_view OptionValue(std::span<const std::string_view> args, std::size_t& i) {
  if (i + 1 == args.size()) throw BadArgument{std::string(args[i]) + " needs a value"};
  return args[++i];
}

bool TAnalysisOptions::Take(std::span<const std::string_view> args, std::size_t& i) {
  const std::string_view arg = args[i];
  if (arg == "--smooth") {
    smooth = true;
  } else if (arg == "--window") {
    const std::string_view w = OptionValue(args, i);
    const auto kind = ParseWindowKind(w);
    if (!kind) throw BadArgument{"--window must be one of 10ms, 20ms, full, not \"" + std::string(w) + "\""};
    window = *kind;
    windowGiven = true;
  } else if (arg == "--fft") {
    const std::string_view fft = OptionValue(args, i);
    const auto n = ParseWhole(fft);
    if (!n || (*n != 4096 && *n != 8192 && *n != 16384)) {
      throw BadArgument{"--fft must be one of 4096, 8192, 16384, not \"" + std::string(fft) + "\""};
    }
    fftSize = *n;
  } else {
    return false;
  }
  return true;
}

WindowKind TAnalysisOptions::Window() const {
  if (smooth && windowGiven) throw BadArgument{"--smooth has its own window; leave out --window"};
  return smooth ? WindowKind::Smooth : window;
}

std::vector<double> ResponseBlock(const files::TTimeFile& file) {
  std::vector<double> response(std::size_t{1} << file.mlsItem, 0.0);
  std::copy(file.samples.begin(), file.samples.end(), response.begin());
  return response;
}

freqwindow::TAnalysisWindow AnalysisWindow(WindowKind kind, std::int32_t fftSize, std::span<const double> response,
                                           std::int32_t peakPosition, std::uint16_t rate) {
  const mainwindow::TimeViewExtent extent{static_cast<std::int32_t>(response.size()), rate, peakPosition, fftSize};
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
  if (smooth && file.mlsItem < 16) {
    err << "quarvel-cli: --smooth needs a response of at least 64 k samples (MLS order 16 or 17)\n";
    return std::nullopt;
  }
  std::optional<TFileResponse> r(std::in_place, TFileResponse{.rate = file.sampleRate,
                                                              .fileRate = file.rateRecord,
                                                              .peakPosition = file.peakPosition,
                                                              .samples = ResponseBlock(file),
                                                              .doc = freqwindow::TResponseData(smooth ? freqwindow::kSmoothFrameSize : fftSize),
                                                              .view = {}});
  // The document's samples point into `samples`; moving the result keeps the vector's buffer.
  freqwindow::ComputeResponse(r->doc, AnalysisWindow(window, fftSize, r->samples, file.peakPosition, r->rate), r->rate);
  freqwindow::CompleteFirstComputation(r->doc, r->view, r->rate);
  return r;
}

freqwindow::TCalibrationLoad UseCalibrationFile(const std::filesystem::path& file, TFileResponse& response) {
  platform::MemorySettingsStore store;
  freqwindow::TCalibrationLoad load = freqwindow::LoadCalibration(response.doc, file, response.rate, store);
  if (load.kind == freqwindow::TLoadOutcome::Kind::Loaded) {
    response.view.LowerBin = freqwindow::ToggleUseCal(response.doc, store);
  }
  return load;
}

}  // namespace quarvel::cli
