#include "cli/response_command.h"

#include <filesystem>
#include <optional>

#include "cli/analysis_window_option.h"
#include "cli/analyzed_response.h"
#include "cli/commands.h"
#include "common/number_text.h"
#include "freqwindow/calibration.h"
#include "freqwindow/display/chart_view.h"
#include "freqwindow/display/response_chart.h"
#include "freqwindow/display_curve.h"
#include "freqwindow/response_rows.h"
#include "freqwindow/smoothing.h"

namespace quarvel::cli {
namespace {

struct ResponseOptions {
  std::filesystem::path input;
  std::filesystem::path output;
  TAnalysisOptions analysis;
  WindowKind window = WindowKind::Ms10;
  std::optional<std::filesystem::path> calibration;
  std::int32_t smoothing = 1;
  TResponseAnalysisOptions extra;
};

ResponseOptions Parse(std::span<const std::string_view> args) {
  ResponseOptions o;
  bool haveInput = false;
  bool haveOutput = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const auto value = [&] { return OptionValue(args, i); };
    if (o.analysis.Take(args, i) || o.extra.Take(args, i)) {
      continue;
    } else if (arg == "--frd") {
      o.output = std::filesystem::path(std::string(value()));
      haveOutput = true;
    } else if (arg == "--cal") {
      o.calibration = std::filesystem::path(std::string(value()));
      if (o.calibration->empty()) throw BadArgument{"--cal needs a file name"};
    } else if (arg == "--smoothing") {
      const std::string_view s = value();
      const auto width = ParseWhole(s);
      if (!width || *width < 1 || *width > freqwindow::kMaxSmoothWidth || *width % 2 == 0) {
        throw BadArgument{"--smoothing must be an odd number from 1 to 21, not \"" + std::string(s) + "\""};
      }
      o.smoothing = *width;
    } else if (arg.starts_with("--") || haveInput) {
      throw BadArgument{"unknown argument \"" + std::string(arg) + "\" for response; see quarvel-cli response --help"};
    } else {
      o.input = std::filesystem::path(std::string(arg));
      haveInput = true;
    }
  }
  if (!haveInput) throw BadArgument{"response needs a time file"};
  if (!haveOutput || o.output.empty()) throw BadArgument{"--frd needs a file name"};
  o.window = o.analysis.Window();
  if (o.extra.Any() && (o.calibration || o.smoothing != 1)) {
    throw BadArgument{"--cal and --smoothing cannot be combined with the impulse window, octave, phase and column options"};
  }
  return o;
}

}  // namespace

int RunResponse(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  ResponseOptions o;
  try {
    o = Parse(args);
  } catch (const BadArgument& bad) {
    err << "quarvel-cli: " << bad.text << '\n';
    return kExitBadArguments;
  }
  if (o.extra.Any()) {
    return RunAnalyzedResponse({.input = o.input, .output = o.output, .window = o.window,
                                .fftSize = o.analysis.fftSize, .options = o.extra}, out, err);
  }
  std::optional<TFileResponse> computed = FirstResponse(o.input, o.window, o.analysis.fftSize, err, o.extra.input);
  if (!computed) return kExitInputRefused;
  const bool smooth = o.window == WindowKind::Smooth;
  const std::uint16_t rate = computed->rate;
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
    if (const auto& s = cal.sensitivity) {
      calibration += " (sensitivity " + common::FormatNumber(s->value) + (s->unit.empty() ? "" : " " + s->unit) +
                     ", not applied)";
    }
  }
  doc.SmoothWidth = o.smoothing;
  freqwindow::EnforceViewLimits(view, doc.HalfSize);
  std::int32_t gainDb = view.GainDb;
  freqwindow::PrepareDisplayCurve(doc, view.UpperBin, rate, gainDb);
  const std::string error = freqwindow::WriteDisplayedResponse(o.output, doc, view.LowerBin, view.UpperBin, rate,
                                                               o.input.string(), calibration);
  if (!error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return kExitOutputFailed;
  }
  out << "response: " << o.output.string() << ", " << (smooth ? "smooth" : "linear N = " + std::to_string(o.analysis.fftSize))
      << ", window " << doc.WindowStart << " ... " << doc.WindowEnd - 1 << "\n";
  return kExitSuccess;
}

std::string ResponseUsage() {
  return R"(
       quarvel-cli response FILE --frd OUT [--smooth] [--window 10ms|20ms|full]
                            [--cal FILE] [--smoothing S] [--fft 4096|8192|16384]
response   writes the frequency window's curve of a time file or WAV as text: one line
           per bin of the displayed range (per point with --smooth) of frequency in Hz,
           level in dB and phase in degrees, tab-separated, '.' as decimal point, after
           '*' comment lines naming the settings. The analysis window as after a
           measurement [10ms], or SMOOTH with --smooth (64 k samples and more);
           --cal a calibration, stored (CAL, CSM) or text, divided out as USE CAL
           does, its phase too;
           --smoothing the SMOOTHING width, odd, 1 ... 21 [1]; the FFT size [4096].
           Levels are dB re 16-bit full scale, re the calibration with --cal.
           A WAV of any length, PCM width (16, 24, 32) or float (32, 64) and channel
           count is read (--channel N, default the measurement channel: the second of
           several), and text, one value a line (--rate HZ when no "# rate" comment
           names it); both are padded with zeros to an MLS size, or cut to the largest
           one around the peak.
       quarvel-cli response FILE --frd OUT [--window 10ms|20ms|full] [--fft N]
                            [--ir-window LEFT_MS,RIGHT_MS[,SHAPE[:RATIO]]]
                            [--reference-ms T] [--fdw CYCLES] [--octave N]
                            [--phase-reference peak|none|MS] [--unwrap]
                            [--column group-delay|min-phase|excess-phase|excess-group-delay]
           the analysis at the file's own rate: the frame --window chooses (full: the
           whole FFT size), and inside it a window of a left and a right half around the
           peak (or T ms), each SHAPE rect, hann, hamming, blackman-harris or tukey:RATIO
           [rect]; --fdw shortens the right half to CYCLES periods of each frequency;
           --octave 1, 2, 3, 6, 12, 24, 48 or var (1/48 below 100 Hz to 1/3 above
           10 kHz): the power mean of |H|^2 over f*2^(-1/2N) ... f*2^(1/2N), the phase
           of the complex mean; --phase-reference takes the time of flight out of the
           phase [none]; --column adds a column (repeatable): group delay -dphi/domega
           and excess group delay in ms, minimum phase (real cepstrum) and excess phase
           in degrees; group delays are those of the phase written.
)";
}

}  // namespace quarvel::cli
