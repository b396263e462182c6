#include "cli/plot_time_command.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include "cli/commands.h"
#include "cli/plot_command.h"
#include "common/color.h"
#include "files/time_file.h"
#include "mainwindow/color_styles.h"
#include "mainwindow/temperature.h"
#include "mainwindow/time_view_commands.h"
#include "mainwindow/time_view_drawing.h"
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

int RunTimePlot(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0].starts_with("--")) {
    err << "quarvel-cli: plot needs a time file first\n";
    return kExitBadArguments;
  }
  const std::filesystem::path file{std::string(args[0])};
  static constexpr std::string_view kKnown[] = {"--time", "--size", "--window"};
  const auto given = ParsePlotOptions(args.subspan(1), kKnown, err);
  if (!given) return kExitBadArguments;
  const auto get = [&](std::string_view name) -> std::optional<std::string_view> {
    const auto it = given->find(name);
    return it == given->end() ? std::nullopt : std::optional<std::string_view>(it->second);
  };
  const std::string_view image = get("--time").value_or("");
  if (image.empty()) {
    err << "quarvel-cli: --time needs a file name\n";
    return kExitBadArguments;
  }
  PlotSize size = kDefaultSize;
  if (const auto text = get("--size")) {
    const auto parsed = ParsePlotSize(*text, kMinimumSize);
    if (!parsed) {
      err << "quarvel-cli: --size must be WxH from " << kMinimumSize.width << "x" << kMinimumSize.height
          << " to 10000x10000 pixels, not \"" << *text << "\"\n";
      return kExitBadArguments;
    }
    size = *parsed;
  }
  const WindowChoice* window = &kWindows[0];
  if (const auto text = get("--window")) {
    window = nullptr;
    for (const WindowChoice& w : kWindows) {
      if (w.name == *text) window = &w;
    }
    if (window == nullptr) {
      err << "quarvel-cli: --window must be one of full, 10ms, 20ms, not \"" << *text << "\"\n";
      return kExitBadArguments;
    }
  }

  const files::TimeFileRead read = files::ReadTimeFile(file);
  if (!read.file) {
    err << "quarvel-cli: " << file.string() << ": " << read.error << '\n';
    return kExitBadArguments;
  }
  // The response as a load leaves it: the samples at the start of a block of the MLS size.
  measure::TTimeData data;
  data.BlockSize = std::int32_t{1} << read.file->mlsItem;
  data.ImpulseResponse.assign(static_cast<std::size_t>(data.BlockSize), 0.0);
  data.Peak = 0.0;
  if (const std::string error = files::StoreTimeFileSamples(*read.file, data.ImpulseResponse, data.Peak,
                                                            data.PeakPosition);
      !error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return kExitPlotFailed;
  }
  data.DataValid = true;

  TTimeView view;
  window->apply(view, {data.BlockSize, read.file->sampleRate, data.PeakPosition, kFullFftSize});
  common::TDisplayColors colors;
  mainwindow::ApplyColorStyle(mainwindow::ColorStyle::Brenvo, colors);
  mainwindow::TimeViewScene scene{view, data, read.file->sampleRate, mainwindow::SpeedOfSound(), colors, '.', {}};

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
  {
    QPainter painter(&picture);
    painter.drawImage(0, 0, trace);
    painter.drawImage(0, traceHeight + kSeparatorHeight, overview);
  }
  if (!SavePng(picture, std::filesystem::path(std::string(image)), err)) return kExitPlotFailed;
  out << "time view: " << std::string(image) << ", " << size.width << "x" << size.height << ", window "
      << view.CutLeft << " ... " << view.CutRight - 1 << '\n';
  return kExitSuccess;
}

std::string PlotTimeUsage() {
  return R"(
       quarvel-cli plot FILE --time OUT.png [--window full|10ms|20ms] [--size WxH]
plot --time      draws the time view of a time file into a PNG image, the main trace above
                 the overview, without a display: the analysis window [full: the Full window
                 as at FFT size 16k]; the image's size [1200x400].
)";
}

}  // namespace quarvel::cli
