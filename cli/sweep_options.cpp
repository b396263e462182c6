#include "cli/sweep_options.h"

#include <charconv>
#include <cmath>

namespace quarvel::cli {

namespace {

constexpr int kMaxAverages = 32;

struct Bad {
  std::string text;
};

std::optional<double> Real(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

double RealOption(std::string_view option, std::string_view text) {
  const auto value = Real(text);
  if (!value) throw Bad{std::string(option) + " needs a number, not \"" + std::string(text) + "\""};
  return *value;
}

SweepOptions Parse(std::span<const std::string_view> args) {
  SweepOptions o;
  std::vector<std::string_view> rest = {"measure"};
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view value;
    const auto eq = arg.find('=');
    const bool inlineValue = arg.starts_with("--") && eq != std::string_view::npos;
    const std::string_view name = inlineValue ? arg.substr(0, eq) : arg;
    const auto take = [&] {
      if (inlineValue) return arg.substr(eq + 1);
      if (i + 1 == args.size()) throw Bad{std::string(name) + " needs a value"};
      return args[++i];
    };
    if (name == "--order" || name == "--wav" || name == "--atc-mode" || name == "--fault") {
      throw Bad{std::string(name) + " belongs to the MLS measurement, not to sweep"};
    } else if (name == "--rate") {
      value = take();
      const auto rate = Real(value);
      if (!rate || *rate != std::floor(*rate) || *rate < 1 || *rate > 1e7) {
        throw Bad{"--rate needs a sample rate in Hz, not \"" + std::string(value) + "\""};
      }
      o.request.sampleRate = static_cast<std::uint32_t>(*rate);
    } else if (name == "--level") {
      o.request.levelDb = RealOption(name, take());
    } else if (name == "--length") {
      o.request.seconds = RealOption(name, take());
    } else if (name == "--from") {
      o.request.startHz = RealOption(name, take());
    } else if (name == "--to") {
      o.request.endHz = RealOption(name, take());
    } else if (name == "--averages") {
      value = take();
      const auto n = Real(value);
      if (!n || *n != std::floor(*n) || *n < 1 || *n > kMaxAverages) {
        throw Bad{"--averages must be a whole number from 1 to 32, not \"" + std::string(value) + "\""};
      }
      o.averages = static_cast<int>(*n);
    } else if (name == "--atc") {
      value = take();
      if (value != "on" && value != "off") {
        throw Bad{"--atc must be one of on, off, not \"" + std::string(value) + "\""};
      }
      o.atc = value == "on";
    } else if (name == "--nonlinear") {
      value = take();
      for (std::string_view list = value;;) {
        const auto comma = list.find(',');
        const auto a = Real(list.substr(0, comma));
        if (!a || std::abs(*a) > 1000.0) {
          throw Bad{"--nonlinear needs a2,a3,... as numbers from -1000 to 1000, not \"" + std::string(value) + "\""};
        }
        o.nonlinear.push_back(*a);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
      }
    } else if (name == "--distortion" || name == "--qtf" || name == "--wav-float") {
      value = take();
      if (value.empty()) throw Bad{std::string(name) + " needs a file name"};
      auto& target = name == "--distortion" ? o.distortion : name == "--qtf" ? o.qtf : o.wavFloat;
      if (target) throw Bad{std::string(name) + " is given twice"};
      target = std::filesystem::path(std::string(value));
    } else {
      rest.push_back(arg);
    }
  }
  const ParsedCommand parsed = ParseCommandLine(rest);
  if (!parsed.command) {
    std::string text = parsed.error;
    for (const std::string_view command : {"for measure", "quarvel-cli measure"}) {
      if (const auto at = text.find(command); at != std::string::npos) {
        text.replace(at, command.size(), command.starts_with("for") ? "for sweep" : "quarvel-cli sweep");
      }
    }
    throw Bad{text};
  }
  o.measure = parsed.command->measure;
  o.measure.rig.nonlinear = o.nonlinear;
  return o;
}

}  // namespace

ParsedSweep ParseSweep(std::span<const std::string_view> args) {
  try {
    return {Parse(args), {}};
  } catch (const Bad& bad) {
    return {std::nullopt, bad.text};
  }
}

std::string SweepUsage() {
  return R"(usage: quarvel-cli sweep [options]

sweep      runs exponential sine sweeps: the linear response and the harmonic distortion
           H2 ... H9 and THD, in floating point at any rate the devices offer (JACK: the
           server's).

sweep options (defaults in brackets):
  --rate HZ                   sample rate [48000]
  --level DB                  the sweep's peak, dB re full scale, -100 ... 0 [-6]
  --length SECONDS            0.5 ... 30, rounded to whole cycles of the start [5]
  --from HZ, --to HZ          start and end [10, 0.9 x rate / 2]
  --averages N                1 ... 32 sweeps, averaged coherently [1]
  --atc on|off                divide by the left input's loopback; time origin the reference's [off]
  --nonlinear a2,a3[,...]     the rig drives its model through y = x + a2 x^2 + a3 x^3 + ...
  --wav-float FILE            the linear response as a 32-bit float WAV, cue at the time origin,
                              in the MLS measurement's units (a wire at -6 dB peaks near 16422)
  --qtf FILE                  the linear response from the time origin as a time file
  --distortion FILE           per frequency: Hz, fundamental dB, H2 ... H9 dB re fundamental, THD %
  --input NAME, --output NAME  devices as quarvel-cli devices lists them: both the simulated rig,
                              both JACK, or a sound card's pair of one host API [the rig]
  --connect PORT=PEER         JACK routes, as for measure
  and the simulated rig's options of measure (--model, --noise, --latency, --pacing, ...).
)";
}

}  // namespace quarvel::cli
