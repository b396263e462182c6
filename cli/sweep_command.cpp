/*
 * Plays a swept sine, records the answer and derives a linear impulse response and harmonic
 * distortion from it. RunSweep plans the sweep, tries the output files, chooses and routes the
 * devices, and then adds each accepted capture to one SweepDeconvolution. Only after the last
 * capture are the harmonics separated, the response scaled, the summary printed and the requested
 * files written. The first failure ends the run with its message on err and an exit status.
 */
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
#include "cli/backends.h"
#include "cli/commands.h"
#include "cli/sweep_options.h"
#include "common/number_text.h"
#include "files/time_file.h"
#include "files/wav_float.h"
#include "files/file_set_write.h"
#include "platform/loop_application.h"

namespace quarvel::cli {

namespace {

namespace sweep = analysis::sweep;

// The files carry the response in the MLS measurement's units, 16-bit samples re 32767 at
// the level played, so that a sweep and an MLS of one path write the same file and every
// reader of those files shows a sweep as it shows an MLS.
constexpr double kMlsFullScale = 32767.0;

// to_chars ignores the locale, so the decimal point is '.' everywhere. Ten significant digits are
// kept: a third becomes 0.3333333333.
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
    // A harmonic without a value still writes its tab, which keeps the columns after it in place.
    for (const auto& h : p.harmonicDb) text += "\t" + (h ? Number(*h) : std::string());
    text += "\t" + (p.thd ? Number(100.0 * *p.thd) : std::string()) + "\n";
  }
  return text;
}

// The time file holds no origin: the response from time 0, as many samples as a power of
// two up to the largest time file that the response holds.
std::vector<double> TimeFileSamples(const std::vector<double>& response, std::size_t origin) {
  // The origin must not lie beyond the end of the response, because this unsigned subtraction
  // would wrap.
  const std::size_t available = response.size() - origin;
  // Halving from the maximum stops at the first size that fits. If the maximum were 65536 and
  // 50000 samples were available, 32768 would be taken and the rest of the tail left out.
  std::size_t n = files::kMaxTimeFileSamples;
  while (n > available && n > 1) n /= 2;
  return {response.begin() + static_cast<std::ptrdiff_t>(origin),
          response.begin() + static_cast<std::ptrdiff_t>(origin + n)};
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Below the MLS measurement's lowest usable peak, two 16-bit steps, nothing was measured.
bool LevelTooLow(std::span<const float> measurement) {
  // The limit is about 0.000061 of full scale. An empty recording leaves the peak at 0 and so
  // counts as too low.
  float peak = 0.0f;
  for (const float v : measurement) peak = std::max(peak, std::abs(v));
  return peak < 2.0f / 32768.0f;
}

}  // namespace

int RunSweep(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const SweepOptions o = ParseSweep(args);
  const sweep::PlannedSweep planned = sweep::PlanSweep(o.request);
  if (!planned.plan) {
    err << "quarvel-cli: " << planned.error << '\n';
    return kExitBadArguments;
  }
  const sweep::SweepPlan& plan = *planned.plan;
  // Every target is tried before anything plays.
  std::vector<std::filesystem::path> targets;
  // An option that was not given adds no target. ParseSweep requires none of the three, so a run
  // may have the printed summary as its only result.
  for (const auto& path : {o.wavFloat, o.qtf, o.distortion}) {
    if (path) targets.push_back(*path);
  }
  if (const std::string error = files::TryTargets(targets); !error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return kExitOutputFailed;
  }

  // Declared before the backends that are built on it, so it is destroyed after them.
  platform::LoopApplication app(kExitMeasurementFailed);
  Backends backends = AssembleBackends(app, o.measure.rig);
  const FloatDevices devices = ChooseFloatDevices(backends, app, o.measure.input, o.measure.output);
  if (devices.capture == nullptr) {
    err << "quarvel-cli: " << devices.error << '\n';
    return kExitBadArguments;
  }
  platform::FloatCapture& capture = *devices.capture;
  // The JACK graph is touched only for a measurement through it, as by measure.
  if (!o.measure.connect.empty() || capture.FloatDeviceName() == platform::jack::JackWaveAudio::kDeviceName) {
    if (const std::string error = RouteJack(*backends.jack, o.measure.connect); !error.empty()) {
      err << "quarvel-cli: " << error << '\n';
      return kExitBadArguments;
    }
  }
  if (!capture.SupportsFloatRate(plan.sampleRate)) {
    err << "quarvel-cli: " << capture.FloatDeviceName() << " does not record at " << plan.sampleRate << " Hz\n";
    return kExitBadArguments;
  }
  if (o.measure.startDelaySeconds > 0.0) {
    // The condition is never true, so only the time limit ends this wait.
    app.RunUntil([] { return false; }, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(o.measure.startDelaySeconds)));
  }
  const std::vector<double> samples = sweep::SweepSamples(plan);
  // The deconvolution is built from the very floats that are played, not from the doubles, so the
  // rounding to float is the same in both.
  const std::vector<float> played(samples.begin(), samples.end());
  sweep::SweepDeconvolution deconvolution(plan, played);
  // Twice the capture's own duration plus 10 s: a capture of 6 s is given up after 22 s. The limit
  // applies to each average separately.
  const auto patience = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(2.0 * static_cast<double>(plan.CaptureFrames()) / plan.sampleRate + 10.0));
  for (int i = 0; i < o.averages; ++i) {
    std::optional<platform::FloatCaptureResult> result;
    const std::string error = capture.StartFloatCapture(plan.sampleRate, played, plan.CaptureFrames(),
                                                        [&](platform::FloatCaptureResult r) { result = std::move(r); });
    if (!error.empty()) {
      err << "quarvel-cli: " << error << '\n';
      return kExitMeasurementFailed;
    }
    if (!app.RunUntil([&] { return result.has_value(); }, patience)) {
      // The callback holds a reference to result, which ends with this pass of the loop, so the
      // pending capture is cancelled before returning.
      capture.CancelFloatCapture();
      err << "quarvel-cli: no capture came back from the input device\n";
      return kExitMeasurementFailed;
    }
    if (!result->error.empty()) {
      err << "quarvel-cli: " << result->error << '\n';
      return kExitMeasurementFailed;
    }
    // An empty reference stands for a measurement without time correction. It is declared outside
    // the conditional so that it lives as long as the reference bound to it.
    const std::vector<float> none;
    const auto& reference = o.atc ? result->recording.left : none;
    // Level and clipping are checked before Add, so a bad capture never enters the average. One
    // bad capture ends the whole run, even when earlier ones were good. Only the right channel,
    // the measurement, is tested for level.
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
  // The played amplitude is multiplied back in: at -6 dB it is about 0.501, so a response peak of
  // 1 becomes about 16422. The summary's peak, the WAV and the time file all use these scaled
  // values.
  for (double& v : response) v *= kMlsFullScale * plan.amplitude;

  // The peak is an offset from the origin. A negative offset would wrap when converted to
  // unsigned, and adding the origin wraps it back to the right index.
  const double peak = response[separated.origin + static_cast<std::size_t>(separated.peak)];
  out << "sweep: " << common::FormatNumber(plan.startHz) << " Hz to " << common::FormatNumber(plan.endHz) << " Hz, "
      << common::FormatNumber(static_cast<double>(plan.frames) / plan.sampleRate) << " s at " << plan.sampleRate
      << " Hz\n";
  out << "peak: " << common::FormatNumber(peak) << '\n';
  // The position counts from 1 but the time from 0: an offset of 48 samples at 48000 Hz prints as
  // 49 (1 ms).
  out << "peak position: " << separated.peak + 1 << " ("
      << common::FormatNumber(static_cast<double>(separated.peak) * 1000.0 / plan.sampleRate) << " ms)\n";
  for (const sweep::DistortionPoint& point : separated.distortion) {
    // The comparison is exact, so the line appears only when a point lies at precisely 1000 Hz and
    // has a THD. A ratio of 0.01 prints as 1 % and -40 dB.
    if (point.hz == 1000.0 && point.thd) {
      out << "THD at 1 kHz: " << common::FormatNumber(100.0 * *point.thd) << " % ("
          << common::FormatNumber(20.0 * std::log10(*point.thd)) << " dB)\n";
    }
  }
  // Flushed before the files are written, so the summary is already out if writing fails.
  out.flush();

  // Every requested file or none.
  std::vector<files::FileContent> results;
  if (o.wavFloat) {
    // The WAV takes the whole response, including what precedes the origin, and records the origin
    // as a lag; the time file below starts at the origin instead.
    const files::TFloatWavInfo info = files::FloatWavInfo(
        {.sampleRate = plan.sampleRate,
         .originLag = static_cast<std::int32_t>(separated.origin),
         .mlsOrder = 0,
         .averages = o.averages,
         .correction = o.atc ? "time correction" : "no time correction",
         .sweep = files::TFloatWavSweep{.seconds = static_cast<double>(plan.frames) / plan.sampleRate,
                                        .startHz = plan.startHz,
                                        .endHz = plan.endHz}});
    results.push_back({*o.wavFloat, files::FloatWavBytes(response, info)});
  }
  if (o.qtf) {
    results.push_back({*o.qtf, files::TimeFileBytes(plan.sampleRate, TimeFileSamples(response, separated.origin))});
  }
  if (o.distortion) results.push_back({*o.distortion, Bytes(DistortionText(plan, o, separated))});
  // All contents are complete in memory by now, so the set can be written in a single call.
  if (const std::string error = files::WriteFileSet(results); !error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return kExitOutputFailed;
  }
  return kExitSuccess;
}

}  // namespace quarvel::cli
