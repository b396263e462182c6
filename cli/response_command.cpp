/*
 * Turns one time file into a text frequency response. After parsing, RunResponse either hands the
 * whole job to RunAnalyzedResponse, when an analysis option is present, or works through the
 * frequency window's steps itself: divide out a calibration, set the smoothing width, limit the
 * view, prepare the display curve and write it. Those steps change one shared document and view in
 * place, so their order matters. Bad arguments leave Parse as exceptions, while a refused input or
 * a failed write becomes an exit status.
 */
#include "cli/response_command.h"

#include <filesystem>
#include <optional>

#include "cli/analysis_window_option.h"
#include "cli/analyzed_response.h"
#include "cli/commands.h"
#include "cli/option_values.h"
#include "common/number_text.h"
#include "freqwindow/calibration.h"
#include "freqwindow/display/chart_view.h"
#include "freqwindow/display/response_chart.h"
#include "freqwindow/display_curve.h"
#include "freqwindow/response_rows.h"
#include "freqwindow/smoothing.h"

namespace quarvel::cli {
namespace {

// Three option tables fill this one object: kRows writes the direct members, and the other two
// write into analysis and extra. No option sets window itself; Parse derives it from analysis once
// all arguments are in.
struct ResponseOptions {
  std::filesystem::path input;
  std::filesystem::path output;
  TAnalysisOptions analysis;
  WindowKind window = WindowKind::Ms10;
  std::optional<std::filesystem::path> calibration;
  std::int32_t smoothing = 1;
  TResponseAnalysisOptions extra;
};

constexpr OptionRow<ResponseOptions> kRows[] = {
    {.name = "--frd", .value = "OUT",
     .help = "the curve as text: frequency in Hz, level in dB and phase in degrees\n"
             "per bin of the displayed range (per point with --smooth), tab-\n"
             "separated, '.' as decimal point, after '*' comment lines naming the\n"
             "settings; levels are dB re 16-bit full scale, re the calibration\n"
             "with --cal",
     .parse = [](ResponseOptions& o, std::string_view v) { o.output = FileValue("--frd", v); },
     .repeatable = true},
    {.name = "--cal", .value = "FILE",
     .help = "a calibration, stored (CAL, CSM) or text, divided out as USE CAL\ndoes, its phase too",
     .parse = [](ResponseOptions& o, std::string_view v) { o.calibration = FileValue("--cal", v); },
     .repeatable = true},
    {.name = "--smoothing", .value = "S", .help = "the SMOOTHING width, odd, 1 ... 21 [1]",
     .parse = [](ResponseOptions& o, std::string_view v) {
       // The test for a missing value comes first because the others dereference it. 5 passes, 4
       // fails on parity and 0 on the range.
       const auto width = ParseNumber<int>(v);
       if (!width || *width < 1 || *width > freqwindow::kMaxSmoothWidth || *width % 2 == 0) {
         throw BadArgument{"--smoothing must be an odd number from 1 to 21, not \"" + std::string(v) + "\""};
       }
       o.smoothing = *width;
     },
     .repeatable = true},
};

ResponseOptions Parse(std::span<const std::string_view> args) {
  ResponseOptions o;
  OptionParser("response")
      .Add(std::span(kRows), o)
      .Add(TAnalysisOptions::Rows(), o.analysis)
      .Add(TResponseAnalysisOptions::Rows(), o.extra)
      .File(o.input, "response needs a time file")
      .Parse(args);
  // An empty path is the only sign that --frd was not given, since output is not an optional.
  if (o.output.empty()) throw BadArgument{"--frd needs a file name"};
  o.window = o.analysis.Window();
  // A smoothing width of 1 is the default and counts as not given, so "--smoothing 1" passes
  // beside an impulse window and "--smoothing 3" does not. RunResponse hands neither the
  // calibration nor the width to RunAnalyzedResponse, so without this check they would be dropped
  // silently.
  if (o.extra.Any() && (o.calibration || o.smoothing != 1)) {
    throw BadArgument{"--cal and --smoothing cannot be combined with the impulse window, octave, phase and column options"};
  }
  return o;
}

}  // namespace

int RunResponse(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const ResponseOptions o = Parse(args);
  // The input's own options do not count in Any(), so given alone they stay on the path below,
  // which passes them to FirstResponse.
  if (o.extra.Any()) {
    return RunAnalyzedResponse({.input = o.input, .output = o.output, .window = o.window,
                                .fftSize = o.analysis.fftSize, .options = o.extra}, out, err);
  }
  std::optional<TFileResponse> computed = FirstResponse(o.input, o.window, o.analysis.fftSize, err, o.extra.input);
  if (!computed) return kExitInputRefused;
  const bool smooth = o.window == WindowKind::Smooth;
  const std::uint32_t rate = computed->rate;
  // doc and view refer into computed, so a change made through *computed by the calibration step
  // is seen by the steps after it; copies would miss it.
  freqwindow::TResponseData& doc = computed->doc;
  freqwindow::TChartView& view = computed->view;
  std::string calibration = "none";
  if (o.calibration) {
    const freqwindow::TCalibrationLoad cal = UseCalibrationFile(*o.calibration, *computed);
    if (cal.kind != freqwindow::TLoadOutcome::Kind::Loaded) {
      err << "quarvel-cli: " << o.calibration->string() << ": " << cal.text << '\n';
      return kExitInputRefused;
    }
    doc.Marks.PhaseResponse = true;  // the calibration's phase is taken off too
    calibration = o.calibration->string();
    // The sensitivity only extends the text that names the calibration in the output. An empty
    // unit drops its leading blank as well, so a value of 5 gives "(sensitivity 5, not applied)".
    if (const auto& s = cal.sensitivity) {
      calibration += " (sensitivity " + common::FormatNumber(s->value) + (s->unit.empty() ? "" : " " + s->unit) +
                     ", not applied)";
    }
  }
  doc.SmoothWidth = o.smoothing;
  // The limits come before the gain and the bins are read, so that the curve is prepared and
  // written for the limited range.
  freqwindow::EnforceViewLimits(view, doc.HalfSize);
  std::int32_t gainDb = view.GainDb;
  freqwindow::PrepareDisplayCurve(doc, view.UpperBin, rate, gainDb);
  const std::string error = freqwindow::WriteDisplayedResponse(o.output, doc, view.LowerBin, view.UpperBin, rate,
                                                               o.input.string(), calibration);
  if (!error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return kExitOutputFailed;
  }
  // WindowEnd is taken as one past the last sample: a start of 0 and an end of 4096 print as 0 ...
  // 4095.
  out << "response: " << o.output.string() << ", " << (smooth ? "smooth" : "linear N = " + std::to_string(o.analysis.fftSize))
      << ", window " << doc.WindowStart << " ... " << doc.WindowEnd - 1 << "\n";
  return kExitSuccess;
}

// The rows come from the same three tables that Parse reads, so an option added to a table appears
// here without further change.
std::string ResponseHelp() {
  return "response options (defaults in brackets):\n" + OptionsHelp(std::span(kRows)) +
         OptionsHelp(TAnalysisOptions::Rows()) + OptionsHelp(TResponseAnalysisOptions::Rows()) +
         "A WAV of any length, PCM width (16, 24, 32) or float (32, 64) and channel count is read,\n"
         "and text, one value a line; both are padded with zeros to an MLS size, or cut to the\n"
         "largest one around the peak.\n";
}

}  // namespace quarvel::cli
