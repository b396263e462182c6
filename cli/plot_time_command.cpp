#include "cli/plot_time_command.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>

#include "cli/commands.h"
#include "cli/plot_command.h"
#include "cli/time_input.h"
#include "common/color.h"
#include "common/color_style.h"
#include "files/time_file.h"
#include "mainwindow/display/time_view_drawing.h"
#include "mainwindow/temperature.h"
#include "mainwindow/time_view_commands.h"
#include "platform/qt/qt_canvas.h"

namespace quarvel::cli {
namespace {

using mainwindow::TimeViewExtent;
using mainwindow::TTimeView;

// The strips below the trace, as the main window lays them out.
constexpr int kOverviewHeight = 51;
constexpr int kSeparatorHeight = 7;
constexpr PlotSize kDefaultSize{1200, 400};
constexpr PlotSize kMinimumSize{40, kOverviewHeight + kSeparatorHeight + 20};
// The Full window as with the largest FFT SIZE item.
constexpr std::int32_t kFullFftSize = 16384;

struct WindowChoice {
  std::string_view name;
  void (*apply)(TTimeView&, const TimeViewExtent&);
};

constexpr WindowChoice kWindows[] = {
    {"full", mainwindow::SetFullWindow},
    {"10ms", mainwindow::SetTenMsWindow},
    {"20ms", mainwindow::SetTwentyMsWindow},
};

}  // namespace

namespace {

struct TimePlot {
  std::filesystem::path input;
  std::filesystem::path output;
  PlotSize size = kDefaultSize;
  const WindowChoice* window = &kWindows[0];
};

// Empty after reporting the first bad argument.
std::optional<TimePlot> ParseTimePlot(std::span<const std::string_view> args, std::ostream& err) {
  if (args.empty() || args[0].starts_with("--")) {
    err << "quarvel-cli: plot needs a time file first\n";
    return std::nullopt;
  }
  static constexpr std::string_view kKnown[] = {"--time", "--size", "--window"};
  const auto given = ParsePlotOptions(args.subspan(1), kKnown, err);
  if (!given) return std::nullopt;
  const auto get = [&](std::string_view name) -> std::optional<std::string_view> {
    const auto it = given->find(name);
    return it == given->end() ? std::nullopt : std::optional<std::string_view>(it->second);
  };
  TimePlot plot;
  plot.input = std::string(args[0]);
  plot.output = std::string(get("--time").value_or(""));
  if (plot.output.empty()) {
    err << "quarvel-cli: --time needs a file name\n";
    return std::nullopt;
  }
  if (const auto text = get("--size")) {
    const auto parsed = ParsePlotSize(*text, kMinimumSize);
    if (!parsed) {
      err << "quarvel-cli: --size must be WxH from " << kMinimumSize.width << "x" << kMinimumSize.height
          << " to 10000x10000 pixels, not \"" << *text << "\"\n";
      return std::nullopt;
    }
    plot.size = *parsed;
  }
  if (const auto text = get("--window")) {
    const auto* found = std::find_if(std::begin(kWindows), std::end(kWindows),
                                     [&](const WindowChoice& w) { return w.name == *text; });
    if (found == std::end(kWindows)) {
      err << "quarvel-cli: --window must be one of full, 10ms, 20ms, not \"" << *text << "\"\n";
      return std::nullopt;
    }
    plot.window = found;
  }
  return plot;
}

// The response as a load leaves it: the samples at the start of a block of the MLS size.
measure::TTimeData LoadedResponse(const files::TTimeFile& file) {
  measure::TTimeData data;
  data.BlockSize = std::int32_t{1} << file.mlsItem;
  data.ImpulseResponse.assign(static_cast<std::size_t>(data.BlockSize), 0.0);
  data.Peak = 0.0;
  // The block holds 2^mlsItem ≥ the file's samples, so the store takes them all.
  files::StoreTimeFileSamples(file, data.ImpulseResponse, data.Peak, data.PeakPosition);
  data.DataValid = true;
  return data;
}

// The main trace above the separator strip and the overview, as the window lays them out.
QImage DrawTimeView(mainwindow::TimeViewScene& scene, PlotSize size) {
  const int traceHeight = size.height - kOverviewHeight - kSeparatorHeight;
  QImage trace(size.width, traceHeight, QImage::Format_RGB32);
  QImage overview(size.width, kOverviewHeight, QImage::Format_RGB32);
  {
    platform::qt::QtCanvas traceCanvas(trace);
    platform::qt::QtCanvas overviewCanvas(overview);
    mainwindow::RedrawTimeView(scene, overviewCanvas, traceCanvas);
  }
  QImage picture(size.width, size.height, QImage::Format_RGB32);
  picture.fill(QColor(240, 240, 240));  // the separator strip
  QPainter painter(&picture);
  painter.drawImage(0, 0, trace);
  painter.drawImage(0, traceHeight + kSeparatorHeight, overview);
  return picture;
}

}  // namespace

int RunTimePlot(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const auto plot = ParseTimePlot(args, err);
  if (!plot) return kExitBadArguments;
  const std::optional<files::TTimeFile> input = ReadTimeInput(plot->input, err);
  if (!input) return kExitInputRefused;
  const measure::TTimeData data = LoadedResponse(*input);
  TTimeView view;
  plot->window->apply(view, {data.BlockSize, input->sampleRate, data.PeakPosition, kFullFftSize});
  common::TDisplayColors colors;
  common::ApplyColorStyle(common::ColorStyle::Brenvo, colors);
  mainwindow::TimeViewScene scene{view, data, input->sampleRate, mainwindow::SpeedOfSound(), colors, '.', {}};
  if (!SavePng(DrawTimeView(scene, plot->size), plot->output, err)) return kExitOutputFailed;
  out << "time view: " << plot->output.string() << ", " << plot->size.width << "x" << plot->size.height
      << ", window " << view.CutLeft << " ... " << view.CutRight - 1 << '\n';
  return kExitSuccess;
}

std::string PlotTimeUsage() {
  return R"(
       quarvel-cli plot FILE --time OUT.png [--window full|10ms|20ms] [--size WxH]
plot --time      draws the time view of a time file or WAV into a PNG image, the main trace
                 above the overview, without a display: the analysis window [full: the Full
                 window as at FFT size 16k]; the image's size [1200x400].
)";
}

}  // namespace quarvel::cli
