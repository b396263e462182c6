/*
 * Turns the command line options for analysing a response into a TResponseAnalysisOptions,
 * computing no response itself. One table holds each option's name, help and parse function; a
 * parse function checks its text and either stores the value or throws BadArgument. The
 * --ir-window value has a small grammar of its own and gets a separate parser, which leaves the
 * limits of the window to the analysis code. Any() tells whether an option that changes the
 * analysis was given.
 */
#include "cli/response_analysis_options.h"

#include <cmath>
#include <stdexcept>

#include "cli/analysis_window_option.h"
#include "cli/option_values.h"

namespace quarvel::cli {
namespace {

// The names here are repeated in the value, the help and the error text of the --column row; a new
// column needs all of them and a case in ColumnName.
std::optional<ResponseColumn> ParseColumn(std::string_view text) {
  if (text == "group-delay") return ResponseColumn::GroupDelay;
  if (text == "min-phase") return ResponseColumn::MinimumPhase;
  if (text == "excess-phase") return ResponseColumn::ExcessPhase;
  if (text == "excess-group-delay") return ResponseColumn::ExcessGroupDelay;
  return std::nullopt;
}

}  // namespace

// Splits the text at its commas, then the shape at its colon. "5,20,tukey:0.3" gives a left width
// of 5 ms, a right width of 20 ms and the Tukey shape with ratio 0.3 for both halves; "5,20" gives
// two rectangular halves.
analysis::ImpulseWindow ParseImpulseWindow(std::string_view text) {
  const std::string all(text);
  // Puts the option and its complete text before each reason, so the user sees which part of what
  // was typed is meant.
  const auto bad = [&](const std::string& why) { return BadArgument{"--ir-window \"" + all + "\": " + why}; };
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) throw bad("give LEFT_MS,RIGHT_MS[,SHAPE[:RATIO]]");
  const std::string_view rest = text.substr(comma + 1);
  const auto second = rest.find(',');
  const std::string_view leftText = text.substr(0, comma);
  // Without a second comma `second` is npos, and substr then takes all of the rest.
  const std::string_view rightText = rest.substr(0, second);
  const std::optional<double> left = ParseReal(leftText);
  const std::optional<double> right = ParseReal(rightText);
  if (!left) throw bad("the left width \"" + std::string(leftText) + "\" is not a number");
  if (!right) throw bad("the right width \"" + std::string(rightText) + "\" is not a number");
  // Starts as the default for a missing shape. A plain "tukey" without a ratio keeps the 0.5.
  analysis::HalfWindow half{.widthMs = 0.0, .shape = analysis::WindowShape::Rectangular, .tukeyRatio = 0.5};
  if (second != std::string_view::npos) {
    std::string_view shapeText = rest.substr(second + 1);
    const auto colon = shapeText.find(':');
    const std::string_view name = shapeText.substr(0, colon);
    const std::optional<analysis::WindowShape> shape = analysis::ParseWindowShape(name);
    if (!shape) {
      throw bad("the shape must be one of rect, hann, hamming, blackman-harris, tukey, not \"" + std::string(name) + "\"");
    }
    half.shape = *shape;
    if (colon != std::string_view::npos) {
      // A ratio after another shape is refused rather than ignored.
      if (*shape != analysis::WindowShape::Tukey) throw bad("only tukey takes a ratio");
      const std::string_view ratioText = shapeText.substr(colon + 1);
      const std::optional<double> ratio = ParseReal(ratioText);
      if (!ratio) throw bad("the Tukey ratio \"" + std::string(ratioText) + "\" is not a number");
      half.tukeyRatio = *ratio;
    }
  }
  // Both halves share shape and ratio; only the widths differ.
  analysis::ImpulseWindow window{.left = half, .right = half};
  window.left.widthMs = *left;
  window.right.widthMs = *right;
  try {
    // Up to here the numbers have only been parsed. Whether widths and ratio are acceptable is
    // decided by this call, and its reason is passed on with the option's name in front.
    analysis::CheckImpulseWindow(window);
  } catch (const std::invalid_argument& e) {
    throw bad(e.what());
  }
  return window;
}

std::string ColumnName(ResponseColumn column) {
  switch (column) {
    case ResponseColumn::GroupDelay: return "Group delay [ms]";
    case ResponseColumn::MinimumPhase: return "Minimum phase [degrees]";
    case ResponseColumn::ExcessPhase: return "Excess phase [degrees]";
    case ResponseColumn::ExcessGroupDelay: return "Excess group delay [ms]";
  }
  // Reached only by a value without a case above; a new enumerator left out of the switch would
  // get an empty heading.
  return "";
}

namespace {

using Row = OptionRow<TResponseAnalysisOptions>;

// Most parse functions assign, so the last of several equal options wins; --column appends
// instead. The lambdas capture nothing, which lets the table hold them as constants.
constexpr Row kRows[] = {
    {.name = "--ir-window", .value = "LEFT_MS,RIGHT_MS[,SHAPE[:RATIO]]",
     .help = "inside the frame, a window of a left and a right half around\n"
             "the peak, each SHAPE rect, hann, hamming, blackman-harris or\n"
             "tukey:RATIO [rect]",
     .parse = [](TResponseAnalysisOptions& o, std::string_view v) { o.irWindow = ParseImpulseWindow(v); },
     .repeatable = true,
     .heading = "the analysis at the file's own rate, one line per bin up to N/2 (not with --cal, --smoothing):"},
    {.name = "--reference-ms", .value = "T", .help = "the impulse window around T ms instead of the peak",
     .parse = [](TResponseAnalysisOptions& o, std::string_view v) {
       const double ms = RealValue("--reference-ms", v);
       // Zero is allowed here, unlike for --fdw and --rate, which need more than zero.
       if (ms < 0) throw BadArgument{"--reference-ms must be 0 or more, not " + std::to_string(ms)};
       o.referenceMs = ms;
     },
     .repeatable = true},
    {.name = "--fdw", .value = "CYCLES", .help = "shortens the right half to CYCLES periods of each frequency",
     .parse = [](TResponseAnalysisOptions& o, std::string_view v) {
       const double cycles = RealValue("--fdw", v);
       // Written as a negated comparison so that a NaN would be refused as well.
       if (!(cycles > 0)) throw BadArgument{"--fdw needs more than 0 cycles, not \"" + std::string(v) + "\""};
       o.fdwCycles = cycles;
     },
     .repeatable = true},
    {.name = "--octave", .value = "N",
     .help = "1, 2, 3, 6, 12, 24, 48 or var (1/48 below 100 Hz to 1/3 above\n"
             "10 kHz): the power mean of |H|^2 over f*2^(-1/2N) ... f*2^(1/2N),\n"
             "the phase of the complex mean",
     .parse = [](TResponseAnalysisOptions& o, std::string_view v) {
       try {
         o.octave = analysis::ParseOctaveFraction(v);
       } catch (const std::invalid_argument& e) {
         // Turns the analysis code's exception into the one this parser uses for bad arguments.
         throw BadArgument{"--octave: " + std::string(e.what())};
       }
     },
     .repeatable = true},
    {.name = "--phase-reference", .value = "peak|none|MS", .help = "takes the time of flight out of the phase [none]",
     .parse = [](TResponseAnalysisOptions& o, std::string_view v) {
       // Records that the option was given at all, so that an explicit "none" counts in Any() too.
       o.phaseReferenceGiven = true;
       if (v == "peak") {
         o.phaseReference = {.kind = TPhaseReference::Kind::Peak, .ms = 0.0};
       } else if (v == "none") {
         o.phaseReference = {.kind = TPhaseReference::Kind::None, .ms = 0.0};
       } else {
         const std::optional<double> ms = ParseReal(v);
         if (!ms) throw BadArgument{"--phase-reference must be peak, none or a time in ms, not \"" + std::string(v) + "\""};
         // No range is checked here; a negative time is stored as it is.
         o.phaseReference = {.kind = TPhaseReference::Kind::Ms, .ms = *ms};
       }
     },
     .repeatable = true},
    {.name = "--unwrap", .help = "the phase unwrapped, not folded into -180 ... 180 degrees",
     .parse = [](TResponseAnalysisOptions& o, std::string_view) { o.unwrap = true; },
     .repeatable = true},
    {.name = "--column", .value = "group-delay|min-phase|excess-phase|excess-group-delay",
     .help = "adds a column (repeatable): group delay -dphi/domega and excess\n"
             "group delay in ms, minimum phase (real cepstrum) and excess phase\n"
             "in degrees; group delays are those of the phase written",
     .parse = [](TResponseAnalysisOptions& o, std::string_view v) {
       const std::optional<ResponseColumn> column = ParseColumn(v);
       if (!column) {
         throw BadArgument{"--column must be one of group-delay, min-phase, excess-phase, excess-group-delay, not \"" +
                           std::string(v) + "\""};
       }
       // Columns keep the order in which they were given, and one named twice is stored twice.
       o.columns.push_back(*column);
     },
     .repeatable = true},
    {.name = "--channel", .value = "N", .help = "the channel of a WAV [the measurement channel: the second of several]",
     .parse = [](TResponseAnalysisOptions& o, std::string_view v) {
       const std::optional<int> channel = ParseNumber<int>(v);
       // The upper limit is what the 16-bit field can hold: 65536 would turn into 0 in the cast
       // below.
       if (!channel || *channel < 1 || *channel > 0xFFFF) {
         throw BadArgument{"--channel must be a channel number from 1 on, not \"" + std::string(v) + "\""};
       }
       o.input.channel = static_cast<std::uint16_t>(*channel);
     },
     .repeatable = true,
     .heading = "the file:"},
    {.name = "--rate", .value = "HZ", .help = "the rate of text when no \"# rate\" comment names it",
     .parse = [](TResponseAnalysisOptions& o, std::string_view v) {
       const double rate = RealValue("--rate", v);
       if (!(rate > 0)) throw BadArgument{"--rate must be above 0 Hz, not \"" + std::string(v) + "\""};
       o.input.textRate = rate;
     },
     .repeatable = true},
};

}  // namespace

// The span views the constant table, so it stays valid for the whole run.
std::span<const OptionRow<TResponseAnalysisOptions>> TResponseAnalysisOptions::Rows() { return kRows; }

// The channel and the text rate do not count: they say how the file is read, not how the response
// is analysed.
bool TResponseAnalysisOptions::Any() const {
  return irWindow || referenceMs || fdwCycles || octave || phaseReferenceGiven || unwrap || !columns.empty();
}

}  // namespace quarvel::cli
