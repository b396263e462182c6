/*
 * Turns the argument list into a ParsedCommand and holds the usage texts. ParseCommandLine settles
 * help requests and unknown commands first, parses devices and measure itself, and hands the
 * arguments of plot, response and acoustics on unparsed. ParseMeasure works in two passes: it
 * collects option names and values, then converts them and checks them against each other. The
 * helpers report bad input by throwing Failed, which ParseCommandLine turns into an error text, so
 * the exception does not leave it.
 */
#include "cli/cli_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "cli/fir_file.h"
#include "measure/settings_items.h"

namespace quarvel::cli {

namespace {

using platform::simrig::DutKind;
using platform::simrig::DutModel;

// The upper limit Samples sets for --delay, --latency and --latency-jitter, itself still accepted.
constexpr std::uint32_t kMaxSamplesOption = 10'000'000;

// Thrown by the parsing helpers with the full message for the user. The status is that of bad
// arguments unless the thrower sets another, as ParseMeasure does for a refused FIR file.
struct Failed {
  std::string text;
  int exitStatus = kExitBadArguments;
};

// The whole text must be the number: "12x", "+5", " 5", an empty text and a value too large for
// the type all give empty. For unsigned types a minus sign is refused too.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// std::from_chars also reads "inf" and "nan", which the range checks of the callers should not
// have to deal with, so they are dropped here.
std::optional<double> ParseReal(std::string_view text) {
  const auto value = ParseNumber<double>(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

template <std::size_t Count>
std::string ItemValues(const std::array<measure::TSettingsItem, Count>& items) {
  std::string list;
  for (const auto& item : items) list += (list.empty() ? "" : ", ") + std::to_string(item.value);
  return list;
}

// Accepts a value only when the item table has a caption for it, and returns the value itself, not
// its place in the table. The error lists the table's values, so it follows the table when that
// changes.
template <std::size_t Count>
std::int32_t ItemValue(const std::array<measure::TSettingsItem, Count>& items, std::string_view option,
                       std::string_view text) {
  const auto value = ParseNumber<std::int32_t>(text);
  if (value && !measure::CaptionOf(items, *value).empty()) return *value;
  throw Failed{std::string(option) + " must be one of " + ItemValues(items) + ", not \"" + std::string(text) + "\""};
}

// The output level items by their dB caption: "0", "-3", "-6", "-10", "-20".
std::int32_t LevelAmplitude(std::string_view text) {
  std::string allowed;
  for (const auto& item : measure::kOutputLevelItems) {
    // Takes the caption up to its first blank, or all of it when it has none. The comparison is by
    // text, not by number, so "-6" matches where "-6.0" does not.
    const std::string_view db = item.caption.substr(0, item.caption.find(' '));
    allowed += (allowed.empty() ? "" : ", ") + std::string(db);
    if (text == db) return item.value;
  }
  throw Failed{"--level must be one of " + allowed + " (dB), not \"" + std::string(text) + "\""};
}

std::uint32_t Samples(std::string_view option, std::string_view text) {
  const auto value = ParseNumber<std::uint32_t>(text);
  if (!value || *value > kMaxSamplesOption) {
    throw Failed{std::string(option) + " must be a whole number of samples from 0 to " +
                 std::to_string(kMaxSamplesOption) + ", not \"" + std::string(text) + "\""};
  }
  return *value;
}

// The match is exact and minds the case: "on" is taken, "On" is refused with the list of allowed
// words.
std::string Choice(std::string_view option, std::string_view text, std::initializer_list<std::string_view> allowed) {
  if (std::find(allowed.begin(), allowed.end(), text) != allowed.end()) return std::string(text);
  std::string list;
  for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
  throw Failed{std::string(option) + " must be one of " + list + ", not \"" + std::string(text) + "\""};
}

// "CALL=CODE": every call of that kind on the simulated rig fails with the code.
platform::simrig::CallFault ParseFault(std::string_view text) {
  using platform::simrig::WaveCall;
  // Serves both the lookup and the list of names in the error text, so a call added here is also
  // shown to the user.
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
  // Without "=" the code stays empty and no table entry can match, so such a text ends in the
  // error below, as do an unknown name, a malformed code and code 0. "open-input=4" yields
  // OpenInput with code 4.
  const auto eq = text.find('=');
  const auto code = eq == std::string_view::npos ? std::nullopt : ParseNumber<std::uint32_t>(text.substr(eq + 1));
  for (const auto& [name, call] : kCalls) {
    if (code && *code != 0 && text.substr(0, eq) == name) return {call, *code, 0};
  }
  std::string names;
  for (const auto& entry : kCalls) names += (names.empty() ? "" : ", ") + std::string(entry.first);
  throw Failed{"--fault must be CALL=CODE with a code from 1 and CALL one of " + names + ", not \"" +
               std::string(text) + "\""};
}

// "PORT=PEER", repeatable; the only option a command may take more than once.
bool TakeConnect(std::string_view arg, std::span<const std::string_view> args, std::size_t& i,
                 std::vector<platform::jack::JackRoute>& routes) {
  std::string_view value;
  // The prefix is 10 characters long, and the rest is kept whole because a route contains "="
  // itself: "--connect=out=client:port" gives "out=client:port".
  if (arg.starts_with("--connect=")) {
    value = arg.substr(10);
  } else if (arg == "--connect") {
    if (i + 1 == args.size()) throw Failed{"--connect needs a value"};
    // Moves the caller's index onto the value, so that its loop goes on behind it. When the
    // argument is not --connect, the index stays as it was and the caller can try its other
    // options.
    value = args[++i];
  } else {
    return false;
  }
  auto route = platform::jack::ParseRoute(value);
  if (!route) {
    throw Failed{"--connect must be PORT=PEER with PORT one of out, in_left, in_right and PEER a JACK port "
                 "\"client:port\", not \"" + std::string(value) + "\""};
  }
  routes.push_back(std::move(*route));
  return true;
}

// Collecting comes before converting so that the checks between options, such as --gain with
// --model, don't depend on the order they are typed in.
MeasureOptions ParseMeasure(std::span<const std::string_view> args) {
  std::map<std::string, std::string, std::less<>> given;
  MeasureOptions o;
  // Each of these takes a value. --connect is absent because TakeConnect handles it before the
  // lookup, and --help because ParseCommandLine answers it before calling here; a new option needs
  // an entry here as well as its conversion below.
  static const std::vector<std::string_view> kKnown = {
      "--input", "--output", "--order",  "--rate",    "--averages", "--level",          "--atc",
      "--atc-mode", "--model", "--gain", "--delay",   "--fir",      "--noise",          "--latency",
      "--latency-jitter", "--seed", "--pacing", "--fault", "--qtf", "--wav", "--wav-float", "--start-delay"};
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (TakeConnect(arg, args, i, o.connect)) continue;
    std::string_view value;
    bool inlineValue = false;
    // Splits at the first "=", so "--fault=open-input=4" leaves "open-input=4" as the value.
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    if (std::find(kKnown.begin(), kKnown.end(), arg) == kKnown.end()) {
      throw Failed{"unknown option \"" + std::string(arg) + "\" for measure; see quarvel-cli measure --help"};
    }
    if (!inlineValue) {
      if (i + 1 == args.size()) throw Failed{std::string(arg) + " needs a value"};
      // The next argument is taken as the value whatever it looks like; a check for a leading dash
      // would refuse "--level -6".
      value = args[++i];
    }
    // emplace leaves an existing entry alone and says so, which finds a repeat even when the two
    // forms are mixed, as in "--rate=8000 --rate 44100".
    if (!given.emplace(std::string(arg), std::string(value)).second) {
      throw Failed{std::string(arg) + " is given twice"};
    }
  }
  const auto has = [&](std::string_view name) { return given.find(name) != given.end(); };
  // Must only be called after `has` for the same name, since it dereferences the search result
  // unchecked. The view points into `given` and ends with this function, so texts kept in `o` are
  // copied into strings or paths.
  const auto get = [&](std::string_view name) -> std::string_view { return given.find(name)->second; };

  if (has("--input")) o.input = std::string(get("--input"));
  if (has("--output")) o.output = std::string(get("--output"));
  if (has("--order")) o.order = static_cast<std::int16_t>(ItemValue(measure::kMlsSizeItems, "--order", get("--order")));
  // ItemValue has already limited the number to the table's values; the largest listed rate,
  // 48000, fits 16 bits only unsigned.
  if (has("--rate")) o.rate = static_cast<std::uint16_t>(ItemValue(measure::kSampleRateItems, "--rate", get("--rate")));
  if (has("--averages")) o.averages = ItemValue(measure::kAveragingItems, "--averages", get("--averages"));
  if (has("--level")) o.amplitude = LevelAmplitude(get("--level"));
  if (has("--atc")) o.atc = Choice("--atc", get("--atc"), {"on", "off"}) == "on";
  if (has("--atc-mode")) {
    o.atcOffset = Choice("--atc-mode", get("--atc-mode"), {"time", "direct"}) == "time" ? 0 : -20;
  }

  auto& rig = o.rig;
  const std::string model =
      has("--model") ? Choice("--model", get("--model"), {"room", "wire", "gain-delay", "fir"}) : "room";
  // The default model is settled before this check, so --gain without --model is refused as well:
  // the model is then "room".
  if ((has("--gain") || has("--delay")) && model != "gain-delay") {
    throw Failed{"--gain and --delay apply to --model gain-delay only"};
  }
  // True when just one of the two is present: a file without the model, or the model without a
  // file.
  if (has("--fir") != (model == "fir")) throw Failed{"--model fir and --fir FILE go together"};
  if (model == "room") rig.model = DutModel::Room();
  if (model == "wire") rig.model = DutModel::Wire();
  if (model == "gain-delay") {
    double gain = 1.0;
    if (has("--gain")) {
      const auto parsed = ParseReal(get("--gain"));
      if (!parsed || std::abs(*parsed) > 1000.0) {
        throw Failed{"--gain must be a number from -1000 to 1000, not \"" + std::string(get("--gain")) + "\""};
      }
      gain = *parsed;
    }
    // Either option may be left out: the gain is then 1 and the delay 0 samples.
    rig.model = DutModel::GainDelay(gain, has("--delay") ? Samples("--delay", get("--delay")) : 0);
  }
  if (model == "fir") {
    // The file is read while the options are parsed, so a bad one stops the command before it
    // runs. Empty taps mean failure, and the status then says that an input was refused, not that
    // the arguments were bad.
    FirRead fir = ReadFirFile(std::filesystem::path(std::string(get("--fir"))));
    if (fir.taps.empty()) throw Failed{fir.error, kExitInputRefused};
    rig.model = DutModel::Fir(std::move(fir.taps));
  }
  if (has("--noise")) {
    const std::string_view noise = get("--noise");
    // For "off" this stays empty, which does no harm because the word is tested first. Without the
    // option the rig's noise setting is left alone.
    const auto dbfs = ParseReal(noise);
    if (noise == "off") {
      rig.noiseDbfs = platform::simrig::kNoNoise;
    } else if (dbfs && *dbfs <= 0.0 && *dbfs >= -200.0) {
      rig.noiseDbfs = *dbfs;
    } else {
      throw Failed{"--noise must be \"off\" or a level in dBFS from -200 to 0, not \"" + std::string(noise) + "\""};
    }
  }
  if (has("--latency")) {
    // The default latency must go first, or the given ones would only be added behind it.
    rig.latencies.clear();
    std::string_view list = get("--latency");
    while (true) {
      // "100,200" pushes 100, drops four characters, pushes 200 and stops. A trailing comma leaves
      // an empty text, which Samples refuses.
      const auto comma = list.find(',');
      rig.latencies.push_back(Samples("--latency", list.substr(0, comma)));
      // Has to come before remove_prefix: npos + 1 wraps to 0, nothing would be removed and the
      // loop would never end.
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }
  if (has("--latency-jitter")) rig.latencyJitter = Samples("--latency-jitter", get("--latency-jitter"));
  if (has("--seed")) {
    const auto seed = ParseNumber<std::uint64_t>(get("--seed"));
    if (!seed) throw Failed{"--seed must be a whole number from 0, not \"" + std::string(get("--seed")) + "\""};
    rig.seed = *seed;
  }
  if (has("--pacing")) {
    rig.pacing = Choice("--pacing", get("--pacing"), {"realtime", "immediate"}) == "realtime"
                     ? platform::simrig::Pacing::RealTime
                     : platform::simrig::Pacing::Immediate;
  }
  if (has("--fault")) rig.faults = {ParseFault(get("--fault"))};
  if (has("--start-delay")) {
    const auto seconds = ParseReal(get("--start-delay"));
    if (!seconds || !(*seconds >= 0.0 && *seconds <= 3600.0)) {
      throw Failed{"--start-delay must be a number of seconds from 0 to 3600, not \"" +
                   std::string(get("--start-delay")) + "\""};
    }
    o.startDelaySeconds = *seconds;
  }
  // An empty name can come from "--qtf=" or from an empty argument, and is refused here before a
  // measurement is run for it.
  for (const char* file : {"--qtf", "--wav", "--wav-float"}) {
    if (has(file) && get(file).empty()) throw Failed{std::string(file) + " needs a file name"};
  }
  if (has("--qtf")) o.qtf = std::filesystem::path(std::string(get("--qtf")));
  if (has("--wav")) o.wav = std::filesystem::path(std::string(get("--wav")));
  if (has("--wav-float")) o.wavFloat = std::filesystem::path(std::string(get("--wav-float")));
  return o;
}

}  // namespace

// Sets the model, latency, jitter and pacing; the other fields keep the defaults of
// SimulatedRigOptions. 384 samples are about 8.7 ms at 44100 Hz.
platform::simrig::SimulatedRigOptions MeasureOptions::DefaultRig() {
  platform::simrig::SimulatedRigOptions rig;
  rig.model = DutModel::Room();
  rig.latencies = {384};
  rig.latencyJitter = 0;
  rig.pacing = platform::simrig::Pacing::RealTime;
  return rig;
}

// Looks at values as well as options, so "--input -h" asks for help too.
bool AsksForHelp(std::span<const std::string_view> args) {
  return std::any_of(args.begin(), args.end(), [](std::string_view a) { return a == "--help" || a == "-h"; });
}

namespace {

// An empty topic leads UsageText to the general text, a command's name to that command's own.
Command HelpOn(std::string topic) {
  Command help;
  help.helpTopic = std::move(topic);
  return help;
}

// Each summary ends with a line break because UsageText joins them without a separator.
constexpr const char* kDevicesSummary =
    R"(devices    lists the input and output devices with their numbers, and the JACK client's
           ports, routes and round-trip latency.
)";
constexpr const char* kMeasureSummary =
    "measure    runs one MLS measurement and prints the peak, its position and the level check.\n";
constexpr const char* kPlotSummary = "plot       draws a time file or WAV into a PNG image, without a display; see below.\n";
constexpr const char* kResponseSummary =
    "response   writes the frequency response of a time file or WAV as text (FRD); see below.\n";
constexpr const char* kAcousticsSummary =
    "acoustics  writes reverberation times, clarity and definition per band as a table; see below.\n";

constexpr const char* kDevicesOptions = R"(devices options:
  --connect PORT=PEER         make exactly these routes of the JACK client first; repeatable
  --help                      this text
)";

// The values and defaults in this text are written by hand. A change to the item tables, to
// DefaultRig or to the limits in ParseMeasure has to be repeated here.
constexpr const char* kMeasureOptions = R"(measure options (defaults in brackets):
  --input DEV, --output DEV   device number or name [the simulated rig]
  --order N                   MLS order 12 ... 17 [12]
  --rate HZ                   8000, 11025, 22050, 32000, 44100, 48000 [44100]
  --averages N                1, 2, 4, 8, 16, 32 [1]
  --level DB                  output level 0, -3, -6, -10, -20 [-6]
  --atc on|off                time correction: output wired back to the left input [off]
  --atc-mode time|direct      CORRECT TIME or CORRECT DIRECT [time]
  --qtf FILE                  write the impulse response as a time file
  --wav FILE                  write it as a 16-bit mono WAV file
  --wav-float FILE            write it as a 32-bit float WAV, unscaled, with a cue point at
                              the time origin
  --start-delay SECONDS       open the devices, then wait before the first capture [0]
JACK (device "JACK"; ports out, in_left = reference, in_right = measurement):
  --connect PORT=PEER         connect PORT to the JACK port PEER; repeatable. Exactly the
                              routes given are made [out and the inputs to the physical ports]
simulated rig:
  --model room|wire|gain-delay|fir   device under test [room]
  --gain G, --delay N         gain and delay in samples of gain-delay [1, 0]
  --fir FILE                  impulse response of fir: a mono WAV file or text, one value a line
  --noise DBFS|off            noise on the measurement channel [room -70, else off]
  --latency N[,N...]          round-trip latency in samples, capture after capture [384]
  --latency-jitter N          random 0 ... N samples added to each latency [0]
  --seed N                    seed of the noise and the jitter [1]
  --pacing realtime|immediate captures take their real time or none [realtime]
  --fault CALL=CODE           the rig's CALL (open-input, start-input, ...) fails with CODE
  --help                      this text
)";

}  // namespace

// The order of the tests decides what wins. Help as the first word comes before the check for a
// known command, and a command's own --help before its options are parsed, so help is shown even
// beside options that would be refused. An unknown command followed by --help is still reported as
// unknown.
ParsedCommand ParseCommandLine(std::span<const std::string_view> args) {
  if (args.empty()) return {std::nullopt, "no command given; see quarvel-cli --help"};
  const std::string_view name = args[0];
  const bool known = name == "devices" || name == "measure" || name == "plot" || name == "response" ||
                     name == "acoustics";
  if (name == "--help" || name == "-h") return {HelpOn(""), {}};
  if (name == "help") {
    if (args.size() == 1) return {HelpOn(""), {}};
    if (args.size() == 2 &&
        (args[1] == "devices" || args[1] == "measure" || args[1] == "plot" || args[1] == "response" ||
         args[1] == "acoustics")) {
      return {HelpOn(std::string(args[1])), {}};
    }
    return {std::nullopt, "help takes one of the commands devices, measure, plot, response and acoustics"};
  }
  if (!known) {
    return {std::nullopt,
            "unknown command \"" + std::string(name) + "\"; the commands are devices, measure, plot, response and acoustics"};
  }
  if (AsksForHelp(args.subspan(1))) return {HelpOn(std::string(name)), {}};
  if (name == "devices") {
    Command devices{CommandKind::Devices, {}, {}, {}};
    try {
      for (std::size_t i = 1; i < args.size(); ++i) {
        // TakeConnect may advance `i` past a separate value. The routes go into the same field
        // that measure fills, so both commands keep them in one place.
        if (!TakeConnect(args[i], args, i, devices.measure.connect)) {
          return {std::nullopt, "devices takes no options but --connect; see quarvel-cli devices --help"};
        }
      }
    } catch (const Failed& failed) {
      return {std::nullopt, failed.text};
    }
    return {devices, {}};
  }
  if (name == "plot") return {Command{CommandKind::Plot, {}, {args.begin() + 1, args.end()}, {}}, {}};
  if (name == "response") return {Command{CommandKind::Response, {}, {args.begin() + 1, args.end()}, {}}, {}};
  if (name == "acoustics") return {Command{CommandKind::Acoustics, {}, {args.begin() + 1, args.end()}, {}}, {}};
  try {
    return {Command{CommandKind::Measure, ParseMeasure(args.subspan(1)), {}, {}}, {}};
  } catch (const Failed& failed) {
    // The status is passed on here because ParseMeasure can fail with more than one.
    return {std::nullopt, failed.text, failed.exitStatus};
  }
}

// Any name without a text of its own, the empty one included, gets the general usage, which adds
// the options of measure to the summaries of all five commands.
std::string UsageText(std::string_view command) {
  if (command == "devices") {
    return std::string("usage: quarvel-cli devices [--connect PORT=PEER ...]\n\n") + kDevicesSummary + "\n" +
           kDevicesOptions;
  }
  if (command == "measure") {
    return std::string("usage: quarvel-cli measure [options]\n\n") + kMeasureSummary + "\n" + kMeasureOptions;
  }
  if (command == "plot") {
    return std::string("usage: quarvel-cli plot FILE --time|--response OUT.png [options]\n\n") + kPlotSummary;
  }
  if (command == "response") return std::string("usage: quarvel-cli response FILE --frd OUT [options]\n\n") + kResponseSummary;
  if (command == "acoustics") return std::string("usage: quarvel-cli acoustics FILE [options]\n\n") + kAcousticsSummary;
  return std::string(
             "usage: quarvel-cli devices [--connect PORT=PEER ...]\n"
             "       quarvel-cli measure [options]\n"
             "       quarvel-cli plot FILE --time|--response OUT.png [options]\n"
             "       quarvel-cli response FILE --frd OUT [options]\n"
             "       quarvel-cli acoustics FILE [options]\n"
             "       quarvel-cli COMMAND --help\n\n") +
         kDevicesSummary + kMeasureSummary + kPlotSummary + kResponseSummary + kAcousticsSummary + "\n" +
         kMeasureOptions;
}

}  // namespace quarvel::cli
