/*
 * Turns the arguments of the sweep command into a SweepOptions. One parser fills two objects at
 * once: the sweep's own rows write into SweepOptions, and measure's rows write into a
 * MeasureArguments that is then finished into the measure member. Numbers with a fixed form are
 * checked in their row, while the limits of level, length and frequencies are not checked here.
 * Whatever cannot be taken leaves as a BadArgument.
 */
#include "cli/sweep_options.h"

#include <cmath>

#include "cli/option_values.h"
#include "platform/simrig/nonlinearity.h"

namespace quarvel::cli {

namespace {

// The help and the error text of --averages spell this limit out as 32, so they have to change
// together with it.
constexpr int kMaxAverages = 32;

using Row = OptionRow<SweepOptions>;

// The parser's empty result becomes a BadArgument that quotes the text. A good result is moved out
// of the optional instead of copied.
std::vector<double> Coefficients(std::string_view text) {
  if (auto coefficients = platform::simrig::ParseNonlinearity(text)) return *std::move(coefficients);
  throw BadArgument{"--nonlinear needs a2,a3,... as numbers from -1000 to 1000, not \"" + std::string(text) + "\""};
}

// sweep's own options; the rig's and the devices' are measure's rows.
constexpr Row kRows[] = {
    {.name = "--rate", .value = "HZ", .help = "sample rate [48000]",
     .parse = [](SweepOptions& o, std::string_view v) {
       // The rate is read as a real number and must be whole: 48000 passes, 44100.5 does not. A
       // NaN fails too, as it never equals its own floor. The upper bound of 1e7 keeps the value
       // well inside 32 bits, so the cast is exact.
       const auto rate = ParseReal(v);
       if (!rate || *rate != std::floor(*rate) || *rate < 1 || *rate > 1e7) {
         throw BadArgument{"--rate needs a sample rate in Hz, not \"" + std::string(v) + "\""};
       }
       o.request.sampleRate = static_cast<std::uint32_t>(*rate);
     },
     .repeatable = true},
    {.name = "--level", .value = "DB", .help = "the sweep's peak, dB re full scale, -100 ... 0 [-6]",
     .parse = [](SweepOptions& o, std::string_view v) { o.request.levelDb = RealValue("--level", v); },
     .repeatable = true},
    {.name = "--length", .value = "SECONDS", .help = "0.5 ... 30, rounded to whole cycles of the start [5]",
     .parse = [](SweepOptions& o, std::string_view v) { o.request.seconds = RealValue("--length", v); },
     .repeatable = true},
    {.name = "--from", .value = "HZ", .help = "start and end [10, 0.9 x rate / 2]",
     .parse = [](SweepOptions& o, std::string_view v) { o.request.startHz = RealValue("--from", v); },
     .repeatable = true,
     .shown = "--from HZ, --to HZ"},
    {.name = "--to", .value = "HZ", .help = "",
     .parse = [](SweepOptions& o, std::string_view v) { o.request.endHz = RealValue("--to", v); },
     .repeatable = true},
    {.name = "--averages", .value = "N", .help = "1 ... 32 sweeps, averaged coherently [1]",
     .parse = [](SweepOptions& o, std::string_view v) {
       // The range is checked before the cast, so the conversion to int cannot overflow: 32
       // passes, while 0, 2.5 and 33 are refused.
       const auto n = ParseReal(v);
       if (!n || *n != std::floor(*n) || *n < 1 || *n > kMaxAverages) {
         throw BadArgument{"--averages must be a whole number from 1 to 32, not \"" + std::string(v) + "\""};
       }
       o.averages = static_cast<int>(*n);
     },
     .repeatable = true},
    {.name = "--atc", .value = "on|off", .help = "divide by the left input's loopback; time origin the reference's [off]",
     .parse = [](SweepOptions& o, std::string_view v) { o.atc = ChoiceValue("--atc", v, {"on", "off"}) == "on"; },
     .repeatable = true},
    {.name = "--nonlinear", .value = "a2,a3[,...]",
     .help = "the rig drives its model through y = x + a2 x^2 + a3 x^3 + ...",
     .parse = [](SweepOptions& o, std::string_view v) { o.nonlinear = Coefficients(v); },
     .repeatable = true},
    {.name = "--wav-float", .value = "FILE",
     .help = "the linear response as a 32-bit float WAV, cue at the time origin,\n"
             "in the MLS measurement's units (a wire at -6 dB peaks near 16422)",
     .parse = [](SweepOptions& o, std::string_view v) { o.wavFloat = FileValue("--wav-float", v); }},
    {.name = "--qtf", .value = "FILE", .help = "the linear response from the time origin as a time file",
     .parse = [](SweepOptions& o, std::string_view v) { o.qtf = FileValue("--qtf", v); }},
    {.name = "--distortion", .value = "FILE",
     .help = "per frequency: Hz, fundamental dB, H2 ... H9 dB re fundamental, THD %",
     .parse = [](SweepOptions& o, std::string_view v) { o.distortion = FileValue("--distortion", v); }},
};

}  // namespace

// Both tables go into one parser, so the sweep's options and the rig's may be mixed in any order
// on the command line. The options named in Refuse get a message of their own, which tells the
// user that they belong to the other measurement.
SweepOptions ParseSweep(std::span<const std::string_view> args) {
  SweepOptions o;
  MeasureArguments rig;
  OptionParser("sweep")
      .Add(std::span(kRows), o)
      .Add(MeasureArguments::Rows(), rig)
      .Refuse({"--order", "--wav", "--atc-mode", "--fault"}, "belongs to the MLS measurement, not to sweep")
      .Parse(args);
  // Finish consumes rig, so it is called once, after all arguments have been parsed.
  o.measure = std::move(rig).Finish();
  // This has to follow the line above, which replaces the whole measure member and would overwrite
  // coefficients set earlier. Without the copy the simulated rig would not get them.
  o.measure.rig.nonlinear = o.nonlinear;
  return o;
}

// Measure's options are summed up by hand here instead of listed from their table, so a change to
// the device options has to be repeated in this text.
std::string SweepHelp() {
  return "sweep options (defaults in brackets):\n" + OptionsHelp(std::span(kRows)) +
         "  --input NAME, --output NAME  devices as quarvel-cli devices lists them: both the simulated rig,\n"
         "                              both JACK, or a sound card's pair of one host API [the rig]\n"
         "  --connect PORT=PEER         JACK routes, as for measure\n"
         "  and the simulated rig's options of measure (--model, --noise, --latency, --pacing, ...).\n";
}

}  // namespace quarvel::cli
