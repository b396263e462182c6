#include "cli/plot_room_command.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "analysis/room/waterfall.h"
#include "cli/analysis_window_option.h"
#include "cli/exit_status.h"
#include "cli/option_table.h"
#include "cli/option_values.h"
#include "cli/plot_command.h"
#include "cli/room_input.h"
#include "cli/time_input.h"
#include "common/color_style.h"
#include "decaywindow/acoustics_rows.h"
#include "decaywindow/band_table.h"
#include "decaywindow/decay_plot.h"
#include "decaywindow/display/decay_chart.h"
#include "decaywindow/display/decay_print.h"
#include "decaywindow/display/waterfall_chart.h"
#include "decaywindow/waterfall_window.h"
#include "platform/qt/pdf_printer.h"
#include "platform/qt/qt_canvas.h"

namespace quarvel::cli {
namespace {

constexpr PlotSize kMinimumSize{200, 150};
constexpr std::size_t kMaxSlices = 200;

struct RoomPlotOptions {
  std::filesystem::path input;
  std::filesystem::path output;
  std::filesystem::path pdf;  // the printed page of --decay, when asked for
  PlotSize size{900, 500};
  analysis::BandSpacing bands = analysis::BandSpacing::Octave;
  TAnalysisOptions analysis;
  std::size_t slices = analysis::WaterfallSettings{}.slices;
  double stepS = analysis::WaterfallSettings{}.step_s;
};

PlotSize SizeValue(std::string_view v) {
  const auto size = ParsePlotSize(v, kMinimumSize);
  if (!size) throw BadArgument{"--size must be WxH from 200x150 to 10000x10000 pixels, not \"" + std::string(v) + "\""};
  return *size;
}

constexpr OptionRow<RoomPlotOptions> kDecayRows[] = {
    {.name = "--decay", .value = "OUT.png", .help = "the image",
     .parse = [](RoomPlotOptions& o, std::string_view v) { o.output = FileValue("--decay", v); }},
    {.name = "--bands", .value = "octave|third", .help = "the bands [octave]",
     .parse = [](RoomPlotOptions& o, std::string_view v) { o.bands = ParseBands(v); }},
    {.name = "--pdf", .value = "OUT.pdf", .help = "also the printed page: the decay plot over the band table",
     .parse = [](RoomPlotOptions& o, std::string_view v) { o.pdf = FileValue("--pdf", v); }},
    {.name = "--size", .value = "WxH", .help = "the image's size [900x500]",
     .parse = [](RoomPlotOptions& o, std::string_view v) { o.size = SizeValue(v); }},
};

constexpr OptionRow<RoomPlotOptions> kWaterfallRows[] = {
    {.name = "--waterfall", .value = "OUT.png", .help = "the image",
     .parse = [](RoomPlotOptions& o, std::string_view v) { o.output = FileValue("--waterfall", v); }},
    {.name = "--slices", .value = "N", .help = "slices, 1 ... 200 [40]",
     .parse = [](RoomPlotOptions& o, std::string_view v) {
       const auto n = ParseNumber<int>(v);
       if (!n || *n < 1 || *n > static_cast<int>(kMaxSlices)) {
         throw BadArgument{"--slices must be a whole number from 1 to 200, not \"" + std::string(v) + "\""};
       }
       o.slices = static_cast<std::size_t>(*n);
     }},
    {.name = "--step-ms", .value = "T", .help = "the time from slice to slice in ms, above 0 up to 10000 [0.2]",
     .parse = [](RoomPlotOptions& o, std::string_view v) {
       const auto ms = ParseNumber<double>(v);
       if (!ms || !std::isfinite(*ms) || !(*ms > 0) || *ms > 10000) {
         throw BadArgument{"--step-ms must be a number of milliseconds above 0 up to 10000, not \"" + std::string(v) +
                           "\""};
       }
       o.stepS = *ms / 1000;
     }},
    {.name = "--size", .value = "WxH", .help = "the image's size [900x500]",
     .parse = [](RoomPlotOptions& o, std::string_view v) { o.size = SizeValue(v); }},
};

RoomPlotOptions ParseDecay(std::span<const std::string_view> args) {
  RoomPlotOptions o;
  OptionParser("plot").Add(std::span(kDecayRows), o).File(o.input, "plot needs a time file").Parse(args);
  return o;
}

// The analysis window is chosen as `response` chooses it, but never --smooth.
RoomPlotOptions ParseWaterfall(std::span<const std::string_view> args) {
  RoomPlotOptions o;
  OptionParser("plot")
      .Add(std::span(kWaterfallRows), o)
      .Add(TAnalysisOptions::Rows(), o.analysis)
      .File(o.input, "plot needs a time file")
      .Parse(args);
  if (o.analysis.smooth) throw BadArgument{"the waterfall takes --window, not --smooth"};
  return o;
}

common::TDisplayColors PlotColors() {
  common::TDisplayColors colors;
  common::ApplyColorStyle(common::ColorStyle::Brenvo, colors);
  return colors;
}

// The decay plot over the band table on one landscape A4 page of a PDF file at `path`; false
// after saying why not.
bool PrintDecayToPdf(const std::filesystem::path& path, const RoomPlotOptions& o, const RoomInput& input,
                     const decaywindow::DecayPlot& plot, std::ostream& err) {
  platform::qt::PdfFilePrinter printer(QString::fromStdString(path.string()));
  printer.SetOrientation(platform::PrinterOrientation::Landscape);
  printer.SetTitle(decaywindow::kDecayPrintJobTitle);
  const std::vector<files::TAcousticsRow> rows = decaywindow::AcousticsRows(input.room);
  const std::string header = "Quarvel room acoustics  Source: " + o.input.string() + "  Bands: " +
                             (o.bands == analysis::BandSpacing::Octave ? "octave" : "third-octave") +
                             "  Printed: " + platform::qt::PrintTimeText();
  if (!decaywindow::PrintDecay(printer, plot, decaywindow::MakeBandTable(rows, '.'), header, 1)) {
    err << "quarvel-cli: cannot write " << o.pdf.string() << '\n';
    return false;
  }
  return true;
}

// The printout goes to a hidden file beside the PDF first and takes its name only once the
// PNG is written too, so that a failure of either replaces neither.
std::filesystem::path PrintingName(const std::filesystem::path& pdf) {
  return pdf.parent_path() / ("." + pdf.filename().string() + ".printing");
}

}  // namespace

int RunDecayPlot(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const RoomPlotOptions o = ParseDecay(args);
  const std::optional<RoomInput> input = AnalyseRoomFile(o.input, o.bands, err);
  if (!input) return kExitInputRefused;
  const decaywindow::DecayPlot plot = decaywindow::MakeDecayPlot(input->room);
  QImage image(o.size.width, o.size.height, QImage::Format_RGB32);
  {
    platform::qt::QtCanvas canvas(image);
    decaywindow::DrawDecayChart(canvas, o.size.width, o.size.height, PlotColors(), plot);
  }
  const std::filesystem::path printing = PrintingName(o.pdf);
  if (!o.pdf.empty() && !PrintDecayToPdf(printing, o, *input, plot, err)) return kExitOutputFailed;
  std::error_code ignored;
  if (!SavePng(image, o.output, err)) {
    if (!o.pdf.empty()) std::filesystem::remove(printing, ignored);
    return kExitOutputFailed;
  }
  if (!o.pdf.empty()) {
    std::filesystem::rename(printing, o.pdf, ignored);
    if (ignored) {
      err << "quarvel-cli: cannot write " << o.pdf.string() << ": " << ignored.message() << '\n';
      std::filesystem::remove(printing, ignored);
      return kExitOutputFailed;
    }
  }
  out << "decay: " << o.output.string() << ", " << o.size.width << "x" << o.size.height << ", " << plot.curves.size()
      << " decays" << (o.pdf.empty() ? "" : ", printed to " + o.pdf.string()) << '\n';
  return kExitSuccess;
}

int RunWaterfallPlot(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const RoomPlotOptions o = ParseWaterfall(args);
  const std::optional<files::TTimeFile> file = ReadTimeInput(o.input, err);
  if (!file) return kExitInputRefused;
  const double rate = AnalysisRate(*file);
  const std::vector<double> block = ResponseBlock(*file);
  const freqwindow::TAnalysisWindow window =
      AnalysisWindow(o.analysis.window, o.analysis.fftSize, block, file->peakPosition, file->sampleRate);
  const analysis::WaterfallSettings settings =
      decaywindow::WaterfallOfWindow(window.CutLeft, window.CutRight, o.slices, o.stepS);
  if (decaywindow::WindowIsSilent(block, settings)) {
    err << "quarvel-cli: " << o.input.string() << ": the analysis window " << window.CutLeft << " ... "
        << window.CutRight - 1 << " is silent\n";
    return kExitInputRefused;
  }
  std::vector<analysis::WaterfallSlice> slices;
  try {
    slices = analysis::Waterfall(block, rate, settings);
  } catch (const std::invalid_argument& e) {
    err << "quarvel-cli: " << e.what() << '\n';
    return kExitBadArguments;
  }
  QImage image(o.size.width, o.size.height, QImage::Format_RGB32);
  {
    platform::qt::QtCanvas canvas(image);
    decaywindow::DrawWaterfall(canvas, o.size.width, o.size.height, PlotColors(), slices, rate,
                               decaywindow::DefaultWaterfallView(rate, settings.length));
  }
  if (!SavePng(image, o.output, err)) return kExitOutputFailed;
  out << "waterfall: " << o.output.string() << ", " << o.size.width << "x" << o.size.height << ", window "
      << window.CutLeft << " ... " << window.CutRight - 1 << ", " << slices.size() << " slices\n";
  return kExitSuccess;
}

std::string PlotDecayHelp() { return OptionsHelp(std::span(kDecayRows)); }

std::string PlotWaterfallHelp() {
  return OptionsHelp(std::span(kWaterfallRows)) + OptionsHelp(TAnalysisOptions::Rows());
}

}  // namespace quarvel::cli
