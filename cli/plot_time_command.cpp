/*
 * Draws the time view of a file, a main trace with an overview strip below it, into one PNG. The
 * file's samples are placed into a zero-filled block of a power of two, the chosen window function
 * sets the cuts of the view, and only then is the scene built and drawn. Trace and overview are
 * painted into separate images and joined afterwards. Bad arguments leave as exceptions for the
 * caller; a refused file or a failed save becomes an exit status.
 */
#include "cli/plot_time_command.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>

#include "cli/commands.h"
#include "cli/option_table.h"
#include "cli/option_values.h"
#include "cli/plot_command.h"
#include "cli/time_input.h"
#include "common/color.h"
#include "common/color_style.h"
#include "files/time_file.h"
#include "mainwindow/display/time_view_drawing.h"
#include "mainwindow/display/time_view_layout.h"
#include "mainwindow/temperature.h"
#include "mainwindow/time_view_commands.h"
#include "platform/qt/qt_canvas.h"

namespace quarvel::cli {
namespace {

using mainwindow::TimeViewExtent;
using mainwindow::TTimeView;

using mainwindow::kOverviewHeight;
using mainwindow::kSeparatorHeight;

constexpr PlotSize kDefaultSize{1200, 400};
// The minimum height leaves at least 20 rows for the main trace once the overview and the
// separator are taken off; DrawTimeView relies on that to get a positive trace height.
constexpr PlotSize kMinimumSize{40, kOverviewHeight + kSeparatorHeight + 20};
// The Full window as with the largest FFT SIZE item.
constexpr std::int32_t kFullFftSize = 16384;

// Pairs the name typed on the command line with the function that sets that window on a view.
struct WindowChoice {
  std::string_view name;
  void (*apply)(TTimeView&, const TimeViewExtent&);
};

// The first entry is the default of TimePlot, so the order matters.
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
  // Points into the constant table, which lasts as long as the program, so copies of TimePlot may
  // share it.
  const WindowChoice* window = &kWindows[0];
};

constexpr OptionRow<TimePlot> kRows[] = {
    {.name = "--time", .value = "OUT.png", .help = "the image",
     .parse = [](TimePlot& p, std::string_view v) { p.output = FileValue("--time", v); }},
    {.name = "--window", .value = "full|10ms|20ms",
     .help = "the analysis window [full: the Full window as at FFT size 16k]",
     .parse = [](TimePlot& p, std::string_view v) {
       // The name has to match exactly, including case: "10MS" is refused.
       const auto* found = std::find_if(std::begin(kWindows), std::end(kWindows),
                                        [&](const WindowChoice& w) { return w.name == v; });
       if (found == std::end(kWindows)) {
         throw BadArgument{"--window must be one of full, 10ms, 20ms, not \"" + std::string(v) + "\""};
       }
       p.window = found;
     }},
    {.name = "--size", .value = "WxH", .help = "the image's size [1200x400]",
     .parse = [](TimePlot& p, std::string_view v) {
       // No maximum is passed, so kMaxPlotPixels applies, the same constant the message below
       // prints.
       const auto parsed = ParsePlotSize(v, kMinimumSize);
       if (!parsed) {
         throw BadArgument{"--size must be WxH from " + std::to_string(kMinimumSize.width) + "x" +
                           std::to_string(kMinimumSize.height) + " to " + std::to_string(kMaxPlotPixels) + "x" +
                           std::to_string(kMaxPlotPixels) + " pixels, not \"" + std::string(v) +
                           "\""};
       }
       p.size = *parsed;
     }},
};

TimePlot ParseTimePlot(std::span<const std::string_view> args) {
  TimePlot plot;
  OptionParser("plot").Add(std::span(kRows), plot).File(plot.input, "plot needs a time file").Parse(args);
  return plot;
}

// The response as a load leaves it: the samples at the start of a block of the MLS size.
measure::TTimeData LoadedResponse(const files::TTimeFile& file) {
  measure::TTimeData data;
  // An mlsItem of 14 gives a block of 16384 samples.
  data.BlockSize = std::int32_t{1} << file.mlsItem;
  // Zeros fill the whole block first, so what lies behind the file's last sample stays silent:
  // 10000 samples in a block of 16384 leave 6384 zeros.
  data.ImpulseResponse.assign(static_cast<std::size_t>(data.BlockSize), 0.0);
  data.Peak = 0.0;
  // The block holds 2^mlsItem ≥ the file's samples, so the store takes them all.
  files::StoreTimeFileSamples(file, data.ImpulseResponse, data.Peak, data.PeakPosition);
  data.DataValid = true;
  return data;
}

// The main trace above the separator strip and the overview, as the window lays them out.
QImage DrawTimeView(mainwindow::TimeViewScene& scene, PlotSize size) {
  // The three heights add up to the picture's height, so the parts meet without gap or overlap.
  const int traceHeight = size.height - kOverviewHeight - kSeparatorHeight;
  QImage trace(size.width, traceHeight, QImage::Format_RGB32);
  QImage overview(size.width, kOverviewHeight, QImage::Format_RGB32);
  {
    // Both canvases end with this block, before the painter below reads their images.
    platform::qt::QtCanvas traceCanvas(trace);
    platform::qt::QtCanvas overviewCanvas(overview);
    mainwindow::RedrawTimeView(scene, overviewCanvas, traceCanvas);
  }
  // The grey covers the whole picture at first; the two images drawn over it leave only the strip
  // between them visible.
  QImage picture(size.width, size.height, QImage::Format_RGB32);
  picture.fill(QColor(240, 240, 240));  // the separator strip
  QPainter painter(&picture);
  painter.drawImage(0, 0, trace);
  painter.drawImage(0, traceHeight + kSeparatorHeight, overview);
  return picture;
}

}  // namespace

int RunTimePlot(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const TimePlot plot = ParseTimePlot(args);
  const std::optional<files::TTimeFile> input = ReadTimeInput(plot.input, err);
  if (!input) return kExitInputRefused;
  const measure::TTimeData data = LoadedResponse(*input);
  TTimeView view;
  const std::uint32_t rate = files::TimeFileRate(*input);
  // Has to run before the scene is drawn and the summary printed, as both use the cuts it sets.
  // The peak position comes from the loaded block.
  plot.window->apply(view, {data.BlockSize, rate, data.PeakPosition, kFullFftSize});
  common::TDisplayColors colors;
  common::ApplyColorStyle(common::ColorStyle::Brenvo, colors);
  mainwindow::TimeViewScene scene{view, data, rate, mainwindow::SpeedOfSound(), colors, '.', {}};
  if (!SavePng(DrawTimeView(scene, plot.size), plot.output, err)) return kExitOutputFailed;
  // CutRight is exclusive, so the last sample shown is one less.
  out << "time view: " << plot.output.string() << ", " << plot.size.width << "x" << plot.size.height
      << ", window " << view.CutLeft << " ... " << view.CutRight - 1 << '\n';
  return kExitSuccess;
}

// Built from the same rows the parser uses, so help and accepted options stay together.
std::string PlotTimeHelp() { return OptionsHelp(std::span(kRows)); }

}  // namespace quarvel::cli
