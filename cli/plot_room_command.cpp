/*
 * Draws two pictures of a time file: the energy decay of its bands, or a waterfall of spectra over
 * its analysis window. Both commands share one parser, which is told the kind and accepts only the
 * options of that kind, and both turn its BadArgument into an error line and an exit status
 * themselves. Each then reads the file, computes its curves, paints them into an image in memory
 * and saves that as PNG. The decay can also be printed to a PDF, which is first written under a
 * temporary name and renamed as the last step.
 */
#include "cli/plot_room_command.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <charconv>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "analysis/room/waterfall.h"
#include "cli/analysis_window_option.h"
#include "cli/exit_status.h"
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

// The error texts in Parse spell out 200x150 and the limit of 200 slices as digits, so they have
// to follow any change of these two constants.
constexpr PlotSize kMinimumSize{200, 150};
constexpr std::size_t kMaxSlices = 200;

// One struct serves both kinds: `bands` and `pdf` can be set only for the decay, `analysis`,
// `slices` and `stepS` only for the waterfall. An empty `pdf` means no printout.
struct RoomPlotOptions {
  std::filesystem::path input;
  std::filesystem::path output;
  std::filesystem::path pdf;  // the printed page of --decay, when asked for
  PlotSize size{900, 500};
  analysis::BandSpacing bands = analysis::BandSpacing::Octave;
  TAnalysisOptions analysis;
  std::size_t slices = analysis::WaterfallSettings{}.slices;
  // In seconds, although the option is given in milliseconds.
  double stepS = analysis::WaterfallSettings{}.step_s;
};

// Accepts a text only if the number fills it completely: "0.2" gives 0.2, while "0.2ms" stops at
// the m and is refused, as are an empty text and a leading plus or space. from_chars also reads
// "inf" and "nan", which the isfinite test turns away. The decimal sign is a point in every
// locale.
std::optional<double> ParseReal(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// `kind` is "--decay" or "--waterfall"; each takes only its own options beside --size.
RoomPlotOptions Parse(std::span<const std::string_view> given, std::string_view kind) {
  // `args` only views this vector, so the vector has to live as long as the loop.
  const std::vector<std::string_view> split = SplitInlineValues(given);
  const std::span<const std::string_view> args(split);
  RoomPlotOptions o;
  bool haveInput = false;
  bool haveOutput = false;
  const bool waterfall = kind == "--waterfall";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Works on the loop's own index, so a branch calls it once and keeps the text if its error
    // message needs it again.
    const auto value = [&] { return OptionValue(args, i); };
    // Only the kind asked for matches. The other kind's name falls through to the unknown argument
    // error.
    if (arg == kind) {
      o.output = std::filesystem::path(std::string(value()));
      haveOutput = true;
    } else if (arg == "--size") {
      const std::string_view text = value();
      const auto size = ParsePlotSize(text, kMinimumSize);
      if (!size) throw BadArgument{"--size must be WxH from 200x150 to 10000x10000 pixels, not \"" + std::string(text) + "\""};
      o.size = *size;
    } else if (!waterfall && arg == "--bands") {
      o.bands = ParseBands(value());
    } else if (!waterfall && arg == "--pdf") {
      o.pdf = std::filesystem::path(std::string(value()));
      // Elsewhere an empty path stands for no printout, so an empty name given on purpose has to
      // be refused here or it would be silently dropped.
      if (o.pdf.empty()) throw BadArgument{"--pdf needs a file name"};
    } else if (waterfall && arg == "--slices") {
      const std::string_view text = value();
      const auto n = ParseWhole(text);
      if (!n || *n < 1 || *n > static_cast<int>(kMaxSlices)) {
        throw BadArgument{"--slices must be a whole number from 1 to 200, not \"" + std::string(text) + "\""};
      }
      o.slices = static_cast<std::size_t>(*n);
    } else if (waterfall && arg == "--step-ms") {
      const std::string_view text = value();
      const auto ms = ParseReal(text);
      // Zero is refused and 10000 is still allowed.
      if (!ms || !(*ms > 0) || *ms > 10000) {
        throw BadArgument{"--step-ms must be a number of milliseconds above 0 up to 10000, not \"" + std::string(text) + "\""};
      }
      // Milliseconds to seconds: 0.2 becomes 0.0002.
      o.stepS = *ms / 1000;
    } else if (waterfall && arg != "--smooth" && o.analysis.Take(args, i)) {
      // The analysis options have taken the argument. --smooth is held back from them in the
      // condition above and so ends as an unknown argument.
      continue;
    } else if (arg.starts_with("--") || haveInput) {
      // Reached by an option of the other kind, by an unknown option and by a second file name.
      throw BadArgument{"unknown argument \"" + std::string(arg) + "\" for plot " + std::string(kind) +
                        "; see quarvel-cli plot --help"};
    } else {
      o.input = std::filesystem::path(std::string(arg));
      haveInput = true;
    }
  }
  // Checked after the loop because the file and the options may come in any order.
  if (!haveInput) throw BadArgument{"plot needs a time file"};
  if (!haveOutput || o.output.empty()) throw BadArgument{std::string(kind) + " needs a file name"};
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
  // Selects the overload of file_size that reports through the code instead of throwing.
  std::error_code ignored;
  platform::qt::PdfFilePrinter printer(QString::fromStdString(path.string()));
  printer.SetOrientation(platform::PrinterOrientation::Landscape);
  printer.SetTitle(decaywindow::kDecayPrintJobTitle);
  const std::vector<files::TAcousticsRow> rows = decaywindow::AcousticsRows(input.room);
  const std::string header = "Quarvel room acoustics  Source: " + o.input.string() + "  Bands: " +
                             (o.bands == analysis::BandSpacing::Octave ? "octave" : "third-octave") +
                             "  Printed: " + platform::qt::PrintTimeText();
  decaywindow::PrintDecay(printer, plot, decaywindow::MakeBandTable(rows, '.'), header, 1);
  // Success is judged by the file itself: a missing one sets the error code, and an empty one
  // counts as a failure too.
  const auto size = std::filesystem::file_size(path, ignored);
  if (ignored || size == 0) {
    // Names the PDF the user asked for, not the temporary file in `path`.
    err << "quarvel-cli: cannot write " << o.pdf.string() << '\n';
    return false;
  }
  return true;
}

// The printout goes to a hidden file beside the PDF first and takes its name only once the
// PNG is written too, so that a failure of either replaces neither.
std::filesystem::path PrintingName(const std::filesystem::path& pdf) {
  // Staying in the same directory lets the final rename be a plain change of name: out/room.pdf is
  // printed to out/.room.pdf.printing.
  return pdf.parent_path() / ("." + pdf.filename().string() + ".printing");
}

}  // namespace

// The order of the output steps matters: print to the temporary name, save the PNG, then rename.
// Up to the rename an existing PDF of the requested name is untouched.
int RunDecayPlot(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  RoomPlotOptions o;
  try {
    o = Parse(args, "--decay");
  } catch (const BadArgument& bad) {
    err << "quarvel-cli: " << bad.text << '\n';
    return kExitBadArguments;
  }
  const std::optional<RoomInput> input = AnalyseRoomFile(o.input, o.bands, err);
  if (!input) return kExitInputRefused;
  const decaywindow::DecayPlot plot = decaywindow::MakeDecayPlot(input->room);
  QImage image(o.size.width, o.size.height, QImage::Format_RGB32);
  {
    platform::qt::QtCanvas canvas(image);
    decaywindow::DrawDecayChart(canvas, o.size.width, o.size.height, PlotColors(), plot);
  }
  // Formed even without --pdf, but each use below is guarded by the test for an empty `o.pdf`.
  const std::filesystem::path printing = PrintingName(o.pdf);
  if (!o.pdf.empty() && !PrintDecayToPdf(printing, o, *input, plot, err)) return kExitOutputFailed;
  std::error_code ignored;
  if (!SavePng(image, o.output, err)) {
    // The error code keeps a failed removal from throwing; the exit status already tells of the
    // failed PNG.
    if (!o.pdf.empty()) std::filesystem::remove(printing, ignored);
    return kExitOutputFailed;
  }
  if (!o.pdf.empty()) {
    // The PNG is in place by now, so a rename that fails leaves the picture but still returns
    // kExitOutputFailed.
    std::filesystem::rename(printing, o.pdf, ignored);
    if (ignored) {
      err << "quarvel-cli: cannot write " << o.pdf.string() << ": " << ignored.message() << '\n';
      // Comes after the message is written, since this call overwrites the code the message is
      // taken from.
      std::filesystem::remove(printing, ignored);
      return kExitOutputFailed;
    }
  }
  out << "decay: " << o.output.string() << ", " << o.size.width << "x" << o.size.height << ", " << plot.curves.size()
      << " decays" << (o.pdf.empty() ? "" : ", printed to " + o.pdf.string()) << '\n';
  return kExitSuccess;
}

// The analysis window is chosen from the samples and the peak position first; its two cuts, with
// the slice count and step, then make the settings that both the silence check and the computation
// use.
int RunWaterfallPlot(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  RoomPlotOptions o;
  try {
    o = Parse(args, "--waterfall");
  } catch (const BadArgument& bad) {
    err << "quarvel-cli: " << bad.text << '\n';
    return kExitBadArguments;
  }
  const std::optional<files::TTimeFile> file = ReadTimeInput(o.input, err);
  if (!file) return kExitInputRefused;
  const double rate = AnalysisRate(*file);
  const std::vector<double> block = ResponseBlock(*file);
  const freqwindow::TAnalysisWindow window =
      AnalysisWindow(o.analysis.window, o.analysis.fftSize, block, file->peakPosition, file->sampleRate);
  const analysis::WaterfallSettings settings =
      decaywindow::WaterfallOfWindow(window.CutLeft, window.CutRight, o.slices, o.stepS);
  // Checked before any spectrum is computed. A silent window is the file's doing and counts as
  // refused input.
  if (decaywindow::WindowIsSilent(block, settings)) {
    err << "quarvel-cli: " << o.input.string() << ": the analysis window " << window.CutLeft << " ... "
        << window.CutRight - 1 << " is silent\n";
    return kExitInputRefused;
  }
  std::vector<analysis::WaterfallSlice> slices;
  try {
    // Settings that Waterfall rejects with invalid_argument are reported as bad arguments, with
    // the exception's own text.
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
  // CutRight is one past the last sample, hence the minus 1. The slice count is that of the
  // computed result, not the number asked for.
  out << "waterfall: " << o.output.string() << ", " << o.size.width << "x" << o.size.height << ", window "
      << window.CutLeft << " ... " << window.CutRight - 1 << ", " << slices.size() << " slices\n";
  return kExitSuccess;
}

// The defaults in square brackets are plain text and have to be kept in step with RoomPlotOptions
// by hand.
std::string PlotDecayUsage() {
  return R"(
       quarvel-cli plot FILE --decay OUT.png [--bands octave|third] [--size WxH]
                        [--pdf OUT.pdf]
plot --decay     draws the energy decay (Schroeder curve) of every band [octave] and
                 broadband in dB over the time after the onset, each with its T30 fit line
                 dotted (T20's, or EDT's, where T30 is not measurable) [900x500].
     --pdf       also prints the decay over the table of acoustics onto one landscape A4
                 page of a PDF file.
)";
}

// The defaults for N and T are typed here, while the parser takes them from WaterfallSettings; a
// change there needs one here.
std::string PlotWaterfallUsage() {
  return R"(
       quarvel-cli plot FILE --waterfall OUT.png [--slices N] [--step-ms T]
                        [--window 10ms|20ms|full] [--fft 4096|8192|16384] [--size WxH]
plot --waterfall draws the cumulative spectral decay of the analysis window [10ms]: N
                 slices [40], each starting T ms after the one before [0.2], each with the
                 same right-hand half window, drawn back to front [900x500].
)";
}

}  // namespace quarvel::cli
