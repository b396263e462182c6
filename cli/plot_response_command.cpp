/*
 * Draws the frequency response chart of a time file into a PNG and, on request, prints the same
 * chart onto a PDF page. The options come from two tables of rows and are complete before any file
 * is read. FirstResponse computes the response, ApplyFiles then changes its document in place with
 * the calibration and the overlay, and only after that is the chart rendered. The printout comes
 * last because it reuses the chart object, the view and the reference level of that rendering. A
 * bad argument leaves as a BadArgument exception for the caller, while refused input and failed
 * output become exit statuses.
 */
#include "cli/plot_response_command.h"

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "chart/log_chart.h"
#include "cli/analysis_window_option.h"
#include "cli/commands.h"
#include "cli/option_values.h"
#include "cli/plot_command.h"
#include "common/color_style.h"
#include "freqwindow/calibration.h"
#include "freqwindow/display/print_pass.h"
#include "freqwindow/display/response_chart.h"
#include "freqwindow/overlay_loading.h"
#include "platform/qt/pdf_printer.h"
#include "platform/qt/qt_canvas.h"

namespace quarvel::cli {
namespace {

// An empty path means that the option was not given; the code below tests pdf, calibration and
// overlay in just that way.
struct PlotResponseOptions {
  std::filesystem::path input;
  std::filesystem::path output;
  std::filesystem::path pdf;  // the printed page, when asked for
  std::filesystem::path calibration;
  std::filesystem::path overlay;
  TAnalysisOptions analysis;
  // Parse overwrites this with the window that `analysis` yields, so the default does not outlast
  // parsing.
  WindowKind window = WindowKind::Ms10;
  int width = 800;  // a chart of a window on a usual screen
  int height = 400;
};

// These limits are also written out as digits in the text of the --size error, so both have to
// change together.
constexpr int kMinimumPixels = 16;
constexpr int kMaxPixels = 8192;

constexpr OptionRow<PlotResponseOptions> kRows[] = {
    {.name = "--response", .value = "OUT.png", .help = "the image",
     .parse = [](PlotResponseOptions& o, std::string_view v) { o.output = FileValue("--response", v); },
     .repeatable = true},
    {.name = "--size", .value = "WxH", .help = "the chart's size [800x400]",
     .parse = [](PlotResponseOptions& o, std::string_view v) {
       // Both sides are checked against the same limits: 800x10 is refused because 10 is below 16,
       // and so is 9000x400 because 9000 is above 8192.
       const auto size = ParsePlotSize(v, {kMinimumPixels, kMinimumPixels}, kMaxPixels);
       if (!size) {
         throw BadArgument{"--size must be WxH with each from 16 to 8192 pixels, not \"" + std::string(v) + "\""};
       }
       o.width = size->width;
       o.height = size->height;
     },
     .repeatable = true},
    {.name = "--cal", .value = "FILE",
     .help = "divides by a calibration file (CAL, or CSM with --smooth) of the\n"
             "same size and rate, as USE CAL with AUTO GAIN SET",
     .parse = [](PlotResponseOptions& o, std::string_view v) { o.calibration = std::string(v); },
     .repeatable = true},
    {.name = "--overlay", .value = "FILE", .help = "lays a response file over the chart (.QFR or .SMR by its extension)",
     .parse = [](PlotResponseOptions& o, std::string_view v) {
       o.overlay = std::filesystem::path(std::string(v));
       // The extension is checked while parsing, before any computing. ApplyFiles relies on it:
       // there, whatever is not a smooth overlay is loaded as a linear one.
       if (!freqwindow::OverlayKindOfName(o.overlay)) {
         throw BadArgument{"--overlay needs a .QFR or .SMR file, not \"" + o.overlay.string() + "\""};
       }
     },
     .repeatable = true},
    {.name = "--pdf", .value = "OUT.pdf",
     .help = "also prints the chart as the window's PRINT does, onto one\nlandscape A4 page of a PDF file",
     .parse = [](PlotResponseOptions& o, std::string_view v) { o.pdf = FileValue("--pdf", v); },
     .repeatable = true},
};

// Both tables feed one parser, each writing into its own target: kRows into `o`, the shared
// analysis rows into `o.analysis`. The file argument goes to `o.input`.
PlotResponseOptions Parse(std::span<const std::string_view> args) {
  PlotResponseOptions o;
  OptionParser("plot")
      .Add(std::span(kRows), o)
      .Add(TAnalysisOptions::Rows(), o.analysis)
      .File(o.input, "plot needs a time file")
      .Parse(args);
  if (o.output.empty()) throw BadArgument{"--response needs a file name"};
  // Derived only after the whole command line is read, so the order in which the analysis options
  // were given does not matter.
  o.window = o.analysis.Window();
  return o;
}

// --cal as LOAD CAL and USE CAL (with its AUTO GAIN SET) do it, --overlay as overlay LOAD
// and SHOW OVERLAY. Returns an empty text, or the reason the file was not taken.
std::string ApplyFiles(const PlotResponseOptions& o, TFileResponse& response) {
  using freqwindow::TLoadOutcome;
  // A reference, not a copy: the caller renders this same document afterwards.
  freqwindow::TResponseData& doc = response.doc;
  const std::uint32_t rate = response.rate;
  if (!o.calibration.empty()) {
    const TLoadOutcome cal = UseCalibrationFile(o.calibration, response);
    if (cal.kind != TLoadOutcome::Kind::Loaded) return o.calibration.string() + ": " + cal.text;
    // Requested only once the calibration is loaded; a refused file returns above and leaves the
    // request alone.
    doc.AutoGainRequest = true;
  }
  if (!o.overlay.empty()) {
    // The name has passed the check in the --overlay row, so a kind other than okSmooth can only
    // be the linear one here.
    const bool smoothFile = freqwindow::OverlayKindOfName(o.overlay) == freqwindow::TOverlayKind::okSmooth;
    const freqwindow::TOverlayLoad load = smoothFile ? freqwindow::LoadSmoothOverlay(doc, o.overlay, rate)
                                                     : freqwindow::LoadLinearOverlay(doc, o.overlay, rate);
    if (load.outcome.kind != TLoadOutcome::Kind::Loaded) return o.overlay.string() + ": " + load.outcome.text;
    doc.Marks.ShowOverlay = true;
  }
  return {};
}

// The printed page as PRINT makes it, one copy, onto a PDF file; false after saying why not.
bool PrintToPdf(const std::filesystem::path& path, chart::LogChart& chart, const freqwindow::TResponseData& doc,
                double refLevel, std::uint32_t rate, freqwindow::TChartView& view, std::ostream& err) {
  platform::qt::PdfFilePrinter printer(QString::fromStdString(path.string()));
  printer.SetOrientation(platform::PrinterOrientation::Landscape);
  printer.SetTitle(freqwindow::kPrintJobTitle);
  // The result of PrintResponse is the sole sign of failure used here. `refLevel` has to come from
  // an earlier rendering with the same chart and document.
  if (!freqwindow::PrintResponse(printer, chart, doc, refLevel, rate, 1, platform::qt::PrintTimeText(), view)) {
    err << "quarvel-cli: cannot write " << path.string() << '\n';
    return false;
  }
  return true;
}

}  // namespace

int RunPlotResponse(std::span<const std::string_view> plotArgs, std::ostream& out, std::ostream& err) {
  const PlotResponseOptions o = Parse(plotArgs);
  std::optional<TFileResponse> computed = FirstResponse(o.input, o.window, o.analysis.fftSize, err);
  if (!computed) return kExitInputRefused;
  const bool smooth = o.window == WindowKind::Smooth;
  const std::int32_t fftSize = o.analysis.fftSize;
  const std::uint32_t rate = computed->rate;
  // `doc` and `view` refer into `computed`, so what ApplyFiles changes is seen by the rendering,
  // the printout and the summary line.
  freqwindow::TResponseData& doc = computed->doc;
  freqwindow::TChartView& view = computed->view;
  if (const std::string error = ApplyFiles(o, *computed); !error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return kExitInputRefused;
  }

  common::TDisplayColors colors;
  common::ApplyColorStyle(common::ColorStyle::Brenvo, colors);
  QImage image(o.width, o.height, QImage::Format_RGB32);
  chart::LogChart chart;
  std::optional<double> refLevel;
  {
    // The inner block ends the canvas before SavePng reads the image it paints on.
    platform::qt::QtCanvas canvas(image);
    refLevel = freqwindow::RenderResponse(canvas, chart, o.width, o.height, colors, rate, doc, view);
  }
  // The PNG is written before the PDF is tried, so a failed printout returns kExitOutputFailed
  // with the PNG already on disk.
  if (!SavePng(image, o.output, err)) return kExitOutputFailed;
  // After the screen chart, as in the window: the printout takes its reference level.
  if (!o.pdf.empty() && !PrintToPdf(o.pdf, chart, doc, refLevel.value_or(0.0), rate, view, err)) {
    return kExitOutputFailed;
  }
  // WindowEnd is one past the last sample, hence the minus 1: a window from 0 to 4096 is reported
  // as 0 ... 4095.
  out << "response chart: " << o.output.string() << ", " << o.width << "x" << o.height << ", "
      << (smooth ? "smooth" : "linear N = " + std::to_string(fftSize)) << ", window " << doc.WindowStart << " ... "
      << doc.WindowEnd - 1 << ", " << view.LowerBin << " ... " << view.UpperBin << " of " << doc.HalfSize << " bins"
      << (doc.Marks.UseCal ? ", calibrated" : "") << (doc.Marks.ShowOverlay ? ", overlay" : "")
      << (o.pdf.empty() ? "" : ", printed to " + o.pdf.string()) << '\n';
  return kExitSuccess;
}

// Lists the same two tables that Parse reads, so a row added to either shows up in the help as
// well.
std::string PlotResponseHelp() { return OptionsHelp(std::span(kRows)) + OptionsHelp(TAnalysisOptions::Rows()); }

}  // namespace quarvel::cli
