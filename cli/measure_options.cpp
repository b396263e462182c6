/*
 * Turns measure's command line into settings in two stages. The table ties an option's name and
 * help to a small function that checks one value and stores it in a MeasureArguments, in whatever
 * order the user typed them. Rules that span several options, and the reading of the FIR file,
 * wait for Finish, which builds the rig's model and moves the settings out. A refusal on the way
 * leaves as a thrown BadArgument, so the caller gets a complete result or none. The help text
 * comes from the same table.
 */
#include "cli/measure_options.h"

#include <cmath>
#include <utility>

#include "cli/fir_file.h"
#include "cli/option_values.h"
#include "measure/settings_items.h"

namespace quarvel::cli {

namespace {

using platform::simrig::DutModel;
using Row = OptionRow<MeasureArguments>;

constexpr std::uint32_t kMaxSamplesOption = 10'000'000;

template <std::size_t Count>
std::string ItemValues(const std::array<measure::TSettingsItem, Count>& items) {
  std::string list;
  for (const auto& item : items) list += (list.empty() ? "" : ", ") + std::to_string(item.value);
  return list;
}

// Accepts a number only when the settings table has a caption for it, so the check and the error
// text both follow that table. The help strings further down repeat the values by hand and have to
// be changed along with it.
template <std::size_t Count>
std::int32_t ItemValue(const std::array<measure::TSettingsItem, Count>& items, std::string_view option,
                       std::string_view text) {
  const auto value = ParseNumber<std::int32_t>(text);
  if (value && !measure::CaptionOf(items, *value).empty()) return *value;
  throw BadArgument{std::string(option) + " must be one of " + ItemValues(items) + ", not \"" + std::string(text) + "\""};
}

// The output level items by their dB caption: "0", "-3", "-6", "-10", "-20".
std::int32_t LevelAmplitude(std::string_view text) {
  std::string allowed;
  for (const auto& item : measure::kOutputLevelItems) {
    // A caption such as "-6 dB" is cut at its first space to "-6", and the user's text must equal
    // that exactly: "-6.0" is refused though it is the same level.
    const std::string_view db = item.caption.substr(0, item.caption.find(' '));
    allowed += (allowed.empty() ? "" : ", ") + std::string(db);
    if (text == db) return item.value;
  }
  throw BadArgument{"--level must be one of " + allowed + " (dB), not \"" + std::string(text) + "\""};
}

// Reads an unsigned count. from_chars takes no minus sign for this type and reports a number too
// large for 32 bits as an error, so "-1" and "5000000000" are refused before the limit is
// compared.
std::uint32_t Samples(std::string_view option, std::string_view text) {
  const auto value = ParseNumber<std::uint32_t>(text);
  if (!value || *value > kMaxSamplesOption) {
    throw BadArgument{std::string(option) + " must be a whole number of samples from 0 to " +
                 std::to_string(kMaxSamplesOption) + ", not \"" + std::string(text) + "\""};
  }
  return *value;
}

// "CALL=CODE": every call of that kind on the simulated rig fails with the code.
platform::simrig::CallFault ParseFault(std::string_view text) {
  using platform::simrig::WaveCall;
  static constexpr std::pair<std::string_view, WaveCall> kCalls[] = {
      {"query-input-format", WaveCall::QueryInputFormat},
      {"open-input", WaveCall::OpenInput},
      {"open-output", WaveCall::OpenOutput},
      {"close-input", WaveCall::CloseInput},
      {"close-output", WaveCall::CloseOutput},
      {"prepare-input-header", WaveCall::PrepareInputHeader},
      {"unprepare-input-header", WaveCall::UnprepareInputHeader},
      {"prepare-output-header", WaveCall::PrepareOutputHeader},
      {"unprepare-output-header", WaveCall::UnprepareOutputHeader},
      {"add-input-buffer", WaveCall::AddInputBuffer},
      {"start-input", WaveCall::StartInput},
      {"stop-input", WaveCall::StopInput},
      {"write-output", WaveCall::WriteOutput},
      {"pause-output", WaveCall::PauseOutput},
      {"restart-output", WaveCall::RestartOutput},
      {"reset-output", WaveCall::ResetOutput},
  };
  // Cut at the first '=': "start-input=4" gives the name "start-input" and the code 4. Without an
  // '=' there is no code, and the loop below then matches nothing.
  const auto eq = text.find('=');
  const auto code = eq == std::string_view::npos ? std::nullopt : ParseNumber<std::uint32_t>(text.substr(eq + 1));
  for (const auto& [name, call] : kCalls) {
    if (code && *code != 0 && text.substr(0, eq) == name) return {call, *code, 0};
  }
  std::string names;
  for (const auto& entry : kCalls) names += (names.empty() ? "" : ", ") + std::string(entry.first);
  throw BadArgument{"--fault must be CALL=CODE with a code from 1 and CALL one of " + names + ", not \"" +
               std::string(text) + "\""};
}

// Splits at commas and keeps the order. For "384,400" the first pass stores 384 and drops four
// characters; the second finds no comma, stores 400 and returns. An empty piece, as in "384,",
// fails in Samples, so the result holds at least one number.
std::vector<std::uint32_t> Latencies(std::string_view list) {
  std::vector<std::uint32_t> latencies;
  while (true) {
    const auto comma = list.find(',');
    latencies.push_back(Samples("--latency", list.substr(0, comma)));
    if (comma == std::string_view::npos) return latencies;
    list.remove_prefix(comma + 1);
  }
}

double Noise(std::string_view text) {
  // ParseReal yields nothing for "off", "nan" and "inf" alike. The word is picked out on the next
  // line, and the other two end in the message.
  const auto dbfs = ParseReal(text);
  if (text == "off") return platform::simrig::kNoNoise;
  if (dbfs && *dbfs <= 0.0 && *dbfs >= -200.0) return *dbfs;
  throw BadArgument{"--noise must be \"off\" or a level in dBFS from -200 to 0, not \"" + std::string(text) + "\""};
}

// One row per option, in the order of the help.
constexpr Row kRows[] = {
    {.name = "--input", .value = "DEV", .help = "device number or name [the simulated rig]",
     .parse = [](MeasureArguments& a, std::string_view v) { a.options.input = std::string(v); },
     .shown = "--input DEV, --output DEV"},
    {.name = "--output", .value = "DEV", .help = "",
     .parse = [](MeasureArguments& a, std::string_view v) { a.options.output = std::string(v); }},
    {.name = "--order", .value = "N", .help = "MLS order 12 ... 17 [12]",
     .parse = [](MeasureArguments& a, std::string_view v) {
       a.options.order = static_cast<std::int16_t>(ItemValue(measure::kMlsSizeItems, "--order", v));
     }},
    {.name = "--rate", .value = "HZ", .help = "8000, 11025, 22050, 32000, 44100, 48000 [44100]",
     .parse = [](MeasureArguments& a, std::string_view v) {
       a.options.rate = static_cast<std::uint16_t>(ItemValue(measure::kSampleRateItems, "--rate", v));
     }},
    {.name = "--averages", .value = "N", .help = "1, 2, 4, 8, 16, 32 [1]",
     .parse = [](MeasureArguments& a, std::string_view v) {
       a.options.averages = ItemValue(measure::kAveragingItems, "--averages", v);
     }},
    {.name = "--level", .value = "DB", .help = "output level 0, -3, -6, -10, -20 [-6]",
     .parse = [](MeasureArguments& a, std::string_view v) { a.options.amplitude = LevelAmplitude(v); }},
    {.name = "--atc", .value = "on|off", .help = "time correction: output wired back to the left input [off]",
     .parse = [](MeasureArguments& a, std::string_view v) { a.options.atc = ChoiceValue("--atc", v, {"on", "off"}) == "on"; }},
    {.name = "--atc-mode", .value = "time|direct", .help = "CORRECT TIME or CORRECT DIRECT [time]",
     .parse = [](MeasureArguments& a, std::string_view v) {
       // ChoiceValue has thrown for any other word, so what is not "time" here is "direct".
       a.options.atcOffset = ChoiceValue("--atc-mode", v, {"time", "direct"}) == "time" ? 0 : -20;
     }},
    {.name = "--qtf", .value = "FILE", .help = "write the impulse response as a time file",
     .parse = [](MeasureArguments& a, std::string_view v) { a.options.qtf = FileValue("--qtf", v); }},
    {.name = "--wav", .value = "FILE", .help = "write it as a 16-bit mono WAV file",
     .parse = [](MeasureArguments& a, std::string_view v) { a.options.wav = FileValue("--wav", v); }},
    {.name = "--wav-float", .value = "FILE",
     .help = "write it as a 32-bit float WAV, unscaled, with a cue point at\nthe time origin",
     .parse = [](MeasureArguments& a, std::string_view v) { a.options.wavFloat = FileValue("--wav-float", v); }},
    {.name = "--start-delay", .value = "SECONDS", .help = "open the devices, then wait before the first capture [0]",
     .parse = [](MeasureArguments& a, std::string_view v) {
       const auto seconds = ParseReal(v);
       if (!seconds || !(*seconds >= 0.0 && *seconds <= 3600.0)) {
         throw BadArgument{"--start-delay must be a number of seconds from 0 to 3600, not \"" + std::string(v) + "\""};
       }
       a.options.startDelaySeconds = *seconds;
     }},
    {.name = "--connect", .value = "PORT=PEER",
     .help = "connect PORT to the JACK port PEER; repeatable. Exactly the\n"
             "routes given are made [out and the inputs to the physical ports]",
     .parse = [](MeasureArguments& a, std::string_view v) { AddRoute(a.options.connect, v); },
     .repeatable = true,
     .heading = "JACK (device \"JACK\"; ports out, in_left = reference, in_right = measurement):"},
    {.name = "--model", .value = "room|wire|gain-delay|fir", .help = "device under test [room]",
     .parse = [](MeasureArguments& a, std::string_view v) {
       // Only the name is kept. The options that go with a model may come later on the command
       // line, so the rig's model is built in Finish.
       a.model = ChoiceValue("--model", v, {"room", "wire", "gain-delay", "fir"});
     },
     .heading = "simulated rig:"},
    {.name = "--gain", .value = "G", .help = "gain and delay in samples of gain-delay [1, 0]",
     .parse = [](MeasureArguments& a, std::string_view v) {
       const auto gain = ParseReal(v);
       if (!gain || std::abs(*gain) > 1000.0) {
         throw BadArgument{"--gain must be a number from -1000 to 1000, not \"" + std::string(v) + "\""};
       }
       // Storing it marks --gain as given, even when the value equals the default of 1; Finish
       // relies on that to refuse it with another model.
       a.gain = *gain;
     },
     .shown = "--gain G, --delay N"},
    {.name = "--delay", .value = "N", .help = "",
     .parse = [](MeasureArguments& a, std::string_view v) { a.delay = Samples("--delay", v); }},
    {.name = "--fir", .value = "FILE", .help = "impulse response of fir: a mono WAV file or text, one value a line",
     .parse = [](MeasureArguments& a, std::string_view v) { a.fir = std::filesystem::path(std::string(v)); }},
    {.name = "--noise", .value = "DBFS|off", .help = "noise on the measurement channel [room -70, else off]",
     .parse = [](MeasureArguments& a, std::string_view v) { a.options.rig.noiseDbfs = Noise(v); }},
    {.name = "--latency", .value = "N[,N...]", .help = "round-trip latency in samples, capture after capture [384]",
     .parse = [](MeasureArguments& a, std::string_view v) { a.options.rig.latencies = Latencies(v); }},
    {.name = "--latency-jitter", .value = "N", .help = "random 0 ... N samples added to each latency [0]",
     .parse = [](MeasureArguments& a, std::string_view v) {
       a.options.rig.latencyJitter = Samples("--latency-jitter", v);
     }},
    {.name = "--seed", .value = "N", .help = "seed of the noise and the jitter [1]",
     .parse = [](MeasureArguments& a, std::string_view v) {
       const auto seed = ParseNumber<std::uint64_t>(v);
       if (!seed) throw BadArgument{"--seed must be a whole number from 0, not \"" + std::string(v) + "\""};
       a.options.rig.seed = *seed;
     }},
    {.name = "--pacing", .value = "realtime|immediate", .help = "captures take their real time or none [realtime]",
     .parse = [](MeasureArguments& a, std::string_view v) {
       a.options.rig.pacing = ChoiceValue("--pacing", v, {"realtime", "immediate"}) == "realtime"
                                  ? platform::simrig::Pacing::RealTime
                                  : platform::simrig::Pacing::Immediate;
     }},
    {.name = "--fault", .value = "CALL=CODE", .help = "the rig's CALL (open-input, start-input, ...) fails with CODE",
     .parse = [](MeasureArguments& a, std::string_view v) { a.options.rig.faults = {ParseFault(v)}; }},
    {.name = "--help", .help = "this text"},
};

}  // namespace

// Serves as the default initializer of MeasureOptions::rig, so the rows start from this rig and
// replace single fields. Fields not set here, such as the seed and the noise level, keep the
// defaults of SimulatedRigOptions.
platform::simrig::SimulatedRigOptions MeasureOptions::DefaultRig() {
  platform::simrig::SimulatedRigOptions rig;
  rig.model = DutModel::Room();
  rig.latencies = {384};
  rig.latencyJitter = 0;
  rig.pacing = platform::simrig::Pacing::RealTime;
  return rig;
}

std::span<const OptionRow<MeasureArguments>> MeasureArguments::Rows() { return kRows; }

// Callable on an rvalue only, because it moves the settings out and leaves the arguments spent.
// The checks across options come first, so a contradictory command line is refused before the FIR
// file is read.
MeasureOptions MeasureArguments::Finish() && {
  // The room is the default model, so "--gain 2" on its own is refused too; the option would
  // otherwise have no effect.
  if ((gain || delay) && model != "gain-delay") throw BadArgument{"--gain and --delay apply to --model gain-delay only"};
  // Refuses both halves of the mismatch: the model without a file and a file without the model.
  // Past this line, model "fir" means that fir holds a path, which the dereference below depends
  // on.
  if (fir.has_value() != (model == "fir")) throw BadArgument{"--model fir and --fir FILE go together"};
  auto& rig = options.rig;
  if (model == "room") rig.model = DutModel::Room();
  if (model == "wire") rig.model = DutModel::Wire();
  // An option left out takes its neutral value: "--delay 48" alone gives gain 1 and 48 samples.
  if (model == "gain-delay") rig.model = DutModel::GainDelay(gain.value_or(1.0), delay.value_or(0));
  if (model == "fir") {
    files::FileRead<std::vector<double>> read = ReadFirFile(*fir);
    if (!read.file) throw BadArgument{read.error, kExitInputRefused};
    rig.model = DutModel::Fir(std::move(*read.file));
  }
  // options is a member, so without std::move it would be copied; a return statement moves by
  // itself only from locals.
  return std::move(options);
}

MeasureOptions ParseMeasure(std::span<const std::string_view> args) {
  MeasureArguments arguments;
  // The parser keeps references to arguments, which must therefore outlive the Parse call; the
  // parser itself is a temporary that ends with this statement.
  OptionParser("measure").Add(MeasureArguments::Rows(), arguments).Parse(args);
  return std::move(arguments).Finish();
}

void AddRoute(std::vector<platform::jack::JackRoute>& routes, std::string_view value) {
  // The throw comes before the list is touched, so a bad value leaves the routes already collected
  // as they were.
  auto route = platform::jack::ParseRoute(value);
  if (!route) {
    throw BadArgument{"--connect must be PORT=PEER with PORT one of out, in_left, in_right and PEER a JACK port "
                      "\"client:port\", not \"" + std::string(value) + "\""};
  }
  routes.push_back(std::move(*route));
}

std::string MeasureHelp() { return "measure options (defaults in brackets):\n" + OptionsHelp(MeasureArguments::Rows()); }

}  // namespace quarvel::cli
