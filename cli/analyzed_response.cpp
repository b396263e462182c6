/*
 * Turns a time file or WAV into a response text with optional impulse window, smoothing, phase and
 * delay columns. RunAnalyzedResponse checks the option combination, reads the file, lets Cut
 * choose a range of its block, copies that range into a zeroed frame of the FFT size, analyzes it
 * and writes one row per usable bin. The main window's positions count from 1 and the frame's
 * indices from 0, so the code shifts by one where the two meet. Refusals during the analysis
 * travel as exceptions and end as exit statuses in RunAnalyzedResponse.
 */
#include "cli/analyzed_response.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "analysis/response/response_analysis.h"
#include "cli/commands.h"
#include "cli/time_input.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "files/response_text.h"
#include "files/text_calibration.h"

namespace quarvel::cli {
namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

// Samples begin … end − 1 of the block that the frame keeps.
struct FrameCut {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The cuts of the main window's windows at the file's rate, kept inside positions 1 … N as
// the frequency window keeps them; `full` takes the whole FFT size. Refused: a 10 or 20 ms
// window at a rate the time view cannot take.
FrameCut Cut(WindowKind kind, std::int32_t fftSize, std::span<const double> block, std::int32_t peakPosition,
             double rate) {
  const auto n = static_cast<std::size_t>(fftSize);
  if (kind == WindowKind::Full) return {0, std::min(n, block.size())};
  // AnalysisWindow is given the rate through a 16-bit cast below. A fractional or larger rate
  // would be changed by it without notice, so it is refused here; Full has returned by then and
  // takes such rates.
  if (rate != std::floor(rate) || rate > 65535) {
    throw BadArgument{"--window 10ms and 20ms take rates up to 65535 Hz, not " + common::FormatNumber(rate) +
                      " Hz; use --window full"};
  }
  const freqwindow::TAnalysisWindow w =
      AnalysisWindow(kind, fftSize, block, peakPosition, static_cast<std::uint16_t>(rate));
  std::int64_t right = w.CutRight;
  // A window wider than the FFT size is shortened to F − 1 samples, since the right edge is
  // exclusive: with F = 4096 and CutLeft 1, right becomes 4096 and the result is {0, 4095}.
  if (right - w.CutLeft > fftSize) right = std::int64_t{w.CutLeft} + fftSize - 1;
  const std::int64_t first = std::max<std::int64_t>(w.CutLeft, 1);
  // Both limits are one past the last position, of the FFT size and of the block, so the copy into
  // the frame stays within both. CutLeft −50 and CutRight 391 in a long enough block give
  // positions 1 … 390, returned as {0, 390}.
  const std::int64_t end = std::min<std::int64_t>({right, std::int64_t{fftSize} + 1,
                                                   static_cast<std::int64_t>(block.size()) + 1});
  if (end <= first) throw BadArgument{"the analysis window holds no sample"};
  return {static_cast<std::size_t>(first - 1), static_cast<std::size_t>(end - 1)};
}

// Converts the command's milliseconds into samples of the file's rate, as the analysis counts
// them: 2 ms at 48000 Hz become 96. Without --reference-ms the impulse window is placed around the
// peak.
analysis::ResponseAnalysisOptions AnalysisOptions(const TResponseAnalysisOptions& o, double rate,
                                                  std::size_t peakIndex) {
  const auto samplesOf = [&](double ms) { return ms * rate / 1000.0; };
  analysis::ResponseAnalysisOptions a;
  a.window = o.irWindow;
  a.windowReference = o.referenceMs ? samplesOf(*o.referenceMs) : static_cast<double>(peakIndex);
  a.cycles = o.fdwCycles;
  a.smoothing = o.octave;
  switch (o.phaseReference.kind) {
    case TPhaseReference::Kind::None: break;
    case TPhaseReference::Kind::Peak: a.phaseReference = static_cast<double>(peakIndex); break;
    case TPhaseReference::Kind::Ms: a.phaseReference = samplesOf(o.phaseReference.ms); break;
  }
  a.unwrap = o.unwrap;
  // The minimum phase is asked for as soon as one column other than the plain group delay is
  // wanted; with no added columns it stays off.
  a.minimumPhase = std::any_of(o.columns.begin(), o.columns.end(), [](ResponseColumn c) {
    return c != ResponseColumn::GroupDelay;
  });
  return a;
}

// Works from the converted options, so the header names the reference really used, the peak
// included, turned back from samples into milliseconds.
std::string ModeText(const TAnalyzedResponseRequest& r, const analysis::ResponseAnalysisOptions& a, double rate) {
  std::string text = "linear, N = " + std::to_string(r.fftSize);
  if (a.window) {
    const auto half = [](const analysis::HalfWindow& h) {
      std::string s = common::FormatNumber(h.widthMs) + " ms " + analysis::WindowShapeName(h.shape);
      if (h.shape == analysis::WindowShape::Tukey) s += ":" + common::FormatNumber(h.tukeyRatio);
      return s;
    };
    text += "; impulse window " + half(a.window->left) + " | " + half(a.window->right) + " around " +
            common::FormatNumber(1000.0 * a.windowReference / rate) + " ms";
    if (a.cycles) text += ", right half at most " + common::FormatNumber(*a.cycles) + " cycles";
  }
  text += "; phase re ";
  text += a.phaseReference ? common::FormatNumber(1000.0 * *a.phaseReference / rate) + " ms" : "time 0";
  if (a.unwrap) text += ", unwrapped";
  return text;
}

// Returns a reference into `r`, so `r` must outlive its use. The last return only serves a value
// outside the enumeration.
const std::vector<double>& ColumnValues(const analysis::AnalyzedResponse& r, ResponseColumn c) {
  switch (c) {
    case ResponseColumn::GroupDelay: return r.groupDelay;
    case ResponseColumn::MinimumPhase: return r.minimumPhase;
    case ResponseColumn::ExcessPhase: return r.excessPhase;
    case ResponseColumn::ExcessGroupDelay: return r.excessGroupDelay;
  }
  return r.groupDelay;
}

}  // namespace

int RunAnalyzedResponse(const TAnalyzedResponseRequest& r, std::ostream& out, std::ostream& err) {
  if (r.window == WindowKind::Smooth) {
    err << "quarvel-cli: --smooth cannot be combined with the impulse window, octave, phase and column options\n";
    return kExitBadArguments;
  }
  if (r.options.referenceMs && !r.options.irWindow) {
    err << "quarvel-cli: --reference-ms places the impulse window; give --ir-window too\n";
    return kExitBadArguments;
  }
  const std::optional<files::TTimeFile> file = ReadTimeInput(r.input, err, r.options.input);
  if (!file) return kExitInputRefused;
  const double rate = file->rateRecord;
  const std::vector<double> block = ResponseBlock(*file);
  const auto n = static_cast<std::size_t>(r.fftSize);
  // peakPosition counts from 1; zero or a negative value falls back to index 0.
  const std::size_t peakIndex = file->peakPosition > 0 ? static_cast<std::size_t>(file->peakPosition - 1) : 0;
  analysis::ResponseAnalysisOptions a;
  analysis::AnalyzedResponse response;
  FrameCut cut;
  try {
    cut = Cut(r.window, r.fftSize, block, file->peakPosition, rate);
    // The kept samples stay at their own index instead of moving to the frame's start. The peak
    // and reference indices count from that start too, and a shift would add a linear phase to the
    // result.
    std::vector<double> frame(n, 0.0);
    std::copy(block.begin() + static_cast<std::ptrdiff_t>(cut.begin), block.begin() + static_cast<std::ptrdiff_t>(cut.end),
              frame.begin() + static_cast<std::ptrdiff_t>(cut.begin));
    a = AnalysisOptions(r.options, rate, peakIndex);
    if (a.window && r.window != WindowKind::Full) {
      // The impulse window must fit the 10 or 20 ms frame; say where a wider one fits.
      try {
        // The curve itself is dropped; the call is made for the exception it throws when the
        // window does not fit, so that the message can point to --window full. For Full itself the
        // outer handler reports such an exception unchanged.
        analysis::ImpulseWindowCurve(*a.window, rate, a.windowReference, 0, cut.begin, cut.end);
      } catch (const std::invalid_argument& bad) {
        throw BadArgument{std::string(bad.what()) + " of the --window frame; --window full takes the whole FFT size"};
      }
    }
    response = analysis::AnalyzeResponse(frame, n, rate, cut.begin, cut.end, a);
  } catch (const BadArgument& bad) {
    err << "quarvel-cli: " << bad.text << '\n';
    return kExitBadArguments;
  } catch (const std::invalid_argument& bad) {
    err << "quarvel-cli: " << bad.what() << '\n';
    return kExitBadArguments;
  }
  // The first valid bin as the frequency window has it: Round(N / length) + 1.
  const std::size_t length = cut.end - cut.begin;
  // For example N = 4096 with 441 kept samples gives 9.29, rounded to 9, so rows start at bin 10;
  // with all 4096 samples kept they start at bin 2.
  const auto firstBin = static_cast<std::size_t>(
      common::RoundHalfEven(static_cast<long double>(n) / static_cast<long double>(length)) + 1);
  std::vector<files::TResponseRow> rows;
  std::vector<files::TResponseColumn> columns;
  for (ResponseColumn c : r.options.columns) columns.push_back({ColumnName(c), {}});
  for (std::size_t k = firstBin; k <= n / 2; ++k) {
    const double magnitude = response.magnitude[k];
    // The negated comparison also catches NaN. Skipping before anything is pushed keeps the rows
    // and the added columns the same length.
    if (!(magnitude > 0.0) || !std::isfinite(magnitude)) continue;  // no level to write, as the plain rows
    rows.push_back({static_cast<double>(k) * rate / static_cast<double>(n),
                    20.0 * std::log10(magnitude / files::kTextFullScale), response.phase[k] * kDegrees});
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const bool delay = r.options.columns[c] == ResponseColumn::GroupDelay ||
                         r.options.columns[c] == ResponseColumn::ExcessGroupDelay;
      const double value = ColumnValues(response, r.options.columns[c])[k];
      // Delays come in samples and are written in milliseconds, phases in radians and are written
      // in degrees.
      columns[c].values.push_back(delay ? 1000.0 * value / rate : value * kDegrees);
    }
  }
  // windowEnd is one past the last kept position, like the right cut, while the message on `out`
  // names the last one: a cut of {0, 4096} gives 1 and 4097 here, but "1 ... 4096" there.
  const files::TResponseTextHeader header{
      .program = "Quarvel",
      .date = files::ResponseTextDateNow(),
      .source = r.input.string(),
      .sampleRate = static_cast<std::uint32_t>(std::lround(rate)),
      .mode = ModeText(r, a, rate),
      .windowStart = static_cast<std::int32_t>(cut.begin + 1),
      .windowEnd = static_cast<std::int32_t>(cut.end + 1),
      .smoothing = r.options.octave ? analysis::OctaveFractionName(*r.options.octave) : "none",
      .calibration = "none",
      .level = "dB re 16-bit full scale"};
  const std::string error = files::WriteResponseText(r.output, header, rows, columns);
  if (!error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return kExitOutputFailed;
  }
  out << "response: " << r.output.string() << ", linear N = " << r.fftSize << ", window " << cut.begin + 1 << " ... "
      << cut.end << "\n";
  return kExitSuccess;
}

}  // namespace quarvel::cli
