#include "cli/sweep_command.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "analysis/sweep/clipping.h"
#include "analysis/sweep/harmonic_separation.h"
#include "analysis/sweep/sweep_deconvolution.h"
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "common/number_text.h"
#include "files/time_file.h"
#include "files/wav_float.h"
#include "files/whole_file_write.h"
#include "platform/loop_application.h"
#include "platform/simrig/simulated_rig.h"

namespace quarvel::cli {

namespace {

namespace sweep = analysis::sweep;

constexpr int kMaxAverages = 32;
// The files carry the response in the MLS measurement's units, 16-bit samples re 32767 at
// the level played, so that a sweep and an MLS of one path write the same file and every
// reader of those files shows a sweep as it shows an MLS.
constexpr double kMlsFullScale = 32767.0;

struct SweepOptions {
  sweep::SweepRequest request;
  int averages = 1;
  bool atc = false;
  std::vector<double> nonlinear;
  std::optional<std::filesystem::path> wavFloat;
  std::optional<std::filesystem::path> qtf;
  std::optional<std::filesystem::path> distortion;
  MeasureOptions measure;  // the rig and the devices, as `measure` parses them
};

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

// The sweep's own options are taken here; everything else goes to measure's parser, which
// knows the rig. Options that make no sense for a sweep are refused by name.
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
  const auto rigName = std::string(platform::simrig::SimulatedRig::kDeviceName);
  for (const auto& device : {o.measure.input, o.measure.output}) {
    if (device && *device != rigName) {
      throw Bad{"sweep measures on the simulated rig only so far; the sound card and JACK float paths are not "
                "built yet"};
    }
  }
  if (!o.measure.connect.empty()) throw Bad{"--connect routes JACK, which sweep does not use yet"};
  return o;
}

std::string Number(double value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

// `*` header lines as in the FRD export, then one tab-separated line per frequency: Hz,
// fundamental dB, H2 … H9 dB re the fundamental (empty where not measurable), THD %.
std::string DistortionText(const sweep::SweepPlan& plan, const SweepOptions& o, const sweep::SeparatedSweep& s) {
  std::string text = "* Quarvel sweep distortion\n";
  text += "* " + std::to_string(plan.sampleRate) + " Hz, " + Number(plan.startHz) + " Hz to " + Number(plan.endHz) +
          " Hz, " + Number(static_cast<double>(plan.frames) / plan.sampleRate) + " s, level " +
          Number(o.request.levelDb) + " dB, " + std::to_string(o.averages) +
          (o.averages == 1 ? " average, " : " averages, ") + (o.atc ? "time correction" : "no time correction") + "\n";
  text += "* Hz\tfundamental dB\tH2 dB\tH3 dB\tH4 dB\tH5 dB\tH6 dB\tH7 dB\tH8 dB\tH9 dB\tTHD %\n";
  for (const sweep::DistortionPoint& p : s.distortion) {
    text += Number(p.hz) + "\t" + Number(p.fundamentalDb);
    for (const auto& h : p.harmonicDb) text += "\t" + (h ? Number(*h) : std::string());
    text += "\t" + (p.thd ? Number(100.0 * *p.thd) : std::string()) + "\n";
  }
  return text;
}

// The time file holds no origin: the response from time 0, as many samples as a power of
// two up to the largest time file that the response holds.
std::vector<double> TimeFileSamples(const std::vector<double>& response, std::size_t origin) {
  const std::size_t available = response.size() - origin;
  std::size_t n = files::kMaxTimeFileSamples;
  while (n > available && n > 1) n /= 2;
  return {response.begin() + static_cast<std::ptrdiff_t>(origin),
          response.begin() + static_cast<std::ptrdiff_t>(origin + n)};
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Below the MLS measurement's lowest usable peak, two 16-bit steps, nothing was measured.
bool LevelTooLow(std::span<const float> measurement) {
  float peak = 0.0f;
  for (const float v : measurement) peak = std::max(peak, std::abs(v));
  return peak < 2.0f / 32768.0f;
}

}  // namespace

int RunSweep(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  SweepOptions o;
  try {
    o = Parse(args);
  } catch (const Bad& bad) {
    err << "quarvel-cli: " << bad.text << '\n';
    return kExitBadArguments;
  }
  const sweep::PlannedSweep planned = sweep::PlanSweep(o.request);
  if (!planned.plan) {
    err << "quarvel-cli: " << planned.error << '\n';
    return kExitBadArguments;
  }
  const sweep::SweepPlan& plan = *planned.plan;
  // Every target is tried before anything plays; the trial files go with their stages.
  std::vector<std::filesystem::path> targets;
  for (const auto& path : {o.wavFloat, o.qtf, o.distortion}) {
    if (path) targets.push_back(*path);
  }
  for (const auto& path : targets) {
    files::StagedFile trial;
    if (const auto error = trial.Write(path, {}); !error.empty()) {
      err << "quarvel-cli: " << error << '\n';
      return kExitBadArguments;
    }
  }

  platform::LoopApplication app(kExitMeasurementFailed);
  platform::simrig::SimulatedRig rig(app, o.measure.rig);
  if (!rig.SupportsFloatRate(plan.sampleRate)) {
    err << "quarvel-cli: " << rig.FloatDeviceName() << " does not record at " << plan.sampleRate << " Hz\n";
    return kExitBadArguments;
  }
  if (o.measure.startDelaySeconds > 0.0) {
    app.RunUntil([] { return false; }, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(o.measure.startDelaySeconds)));
  }
  const std::vector<double> samples = sweep::SweepSamples(plan);
  const std::vector<float> played(samples.begin(), samples.end());
  sweep::SweepDeconvolution deconvolution(plan, played);
  const auto patience = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(2.0 * static_cast<double>(plan.CaptureFrames()) / plan.sampleRate + 10.0));
  for (int i = 0; i < o.averages; ++i) {
    std::optional<platform::FloatCaptureResult> result;
    const std::string error = rig.StartFloatCapture(plan.sampleRate, played, plan.CaptureFrames(),
                                                    [&](platform::FloatCaptureResult r) { result = std::move(r); });
    if (!error.empty()) {
      err << "quarvel-cli: " << error << '\n';
      return kExitMeasurementFailed;
    }
    if (!app.RunUntil([&] { return result.has_value(); }, patience)) {
      rig.CancelFloatCapture();
      err << "quarvel-cli: no capture came back from the input device\n";
      return kExitMeasurementFailed;
    }
    if (!result->error.empty()) {
      err << "quarvel-cli: " << result->error << '\n';
      return kExitMeasurementFailed;
    }
    const std::vector<float> none;
    const auto& reference = o.atc ? result->recording.left : none;
    if (LevelTooLow(result->recording.right)) {
      err << "quarvel-cli: input level not high enough; check the connections\n";
      return kExitMeasurementFailed;
    }
    if (const auto clipped = sweep::ClippingMessage(result->recording.right, reference); !clipped.empty()) {
      err << "quarvel-cli: " << clipped << '\n';
      return kExitMeasurementFailed;
    }
    deconvolution.Add(result->recording.right, reference);
  }
  const sweep::SeparatedSweep separated = sweep::SeparateHarmonics(plan, deconvolution.ImpulseResponse());
  std::vector<double> response(separated.linear);
  for (double& v : response) v *= kMlsFullScale * plan.amplitude;

  const double peak = response[separated.origin + static_cast<std::size_t>(separated.peak)];
  out << "sweep: " << common::FormatNumber(plan.startHz) << " Hz to " << common::FormatNumber(plan.endHz) << " Hz, "
      << common::FormatNumber(static_cast<double>(plan.frames) / plan.sampleRate) << " s at " << plan.sampleRate
      << " Hz\n";
  out << "peak: " << common::FormatNumber(peak) << '\n';
  out << "peak position: " << separated.peak + 1 << " ("
      << common::FormatNumber(static_cast<double>(separated.peak) * 1000.0 / plan.sampleRate) << " ms)\n";
  for (const sweep::DistortionPoint& point : separated.distortion) {
    if (point.hz == 1000.0 && point.thd) {
      out << "THD at 1 kHz: " << common::FormatNumber(100.0 * *point.thd) << " % ("
          << common::FormatNumber(20.0 * std::log10(*point.thd)) << " dB)\n";
    }
  }
  out.flush();

  // Every requested file or none.
  std::vector<std::pair<std::filesystem::path, std::vector<std::uint8_t>>> results;
  if (o.wavFloat) {
    const files::TFloatWavInfo info{.sampleRate = plan.sampleRate,
                                    .timeOrigin = static_cast<std::uint32_t>(separated.origin),
                                    .software = "Quarvel",
                                    .comment = "Quarvel impulse response, exponential sweep, " +
                                               std::to_string(o.averages) +
                                               (o.averages == 1 ? " average, " : " averages, ") +
                                               (o.atc ? "time correction" : "no time correction")};
    results.emplace_back(*o.wavFloat, files::FloatWavBytes(response, info));
  }
  if (o.qtf) {
    results.emplace_back(*o.qtf, files::TimeFileBytes(plan.sampleRate, TimeFileSamples(response, separated.origin)));
  }
  if (o.distortion) results.emplace_back(*o.distortion, Bytes(DistortionText(plan, o, separated)));
  std::vector<files::StagedFile> staged(results.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (const auto error = staged[i].Write(results[i].first, results[i].second); !error.empty()) {
      err << "quarvel-cli: " << error << '\n';
      return kExitMeasurementFailed;
    }
  }
  for (files::StagedFile& file : staged) {
    if (const auto error = file.Commit(); !error.empty()) {
      err << "quarvel-cli: " << error << '\n';
      return kExitMeasurementFailed;
    }
  }
  return kExitSuccess;
}

std::string SweepUsage() {
  return R"(usage: quarvel-cli sweep [options]

sweep      runs one exponential sine sweep on the simulated rig: the linear response and the
           harmonic distortion H2 ... H9 and THD, in floating point at any rate.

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
  and the simulated rig's options of measure (--model, --noise, --latency, --pacing, ...).
)";
}

}  // namespace quarvel::cli
