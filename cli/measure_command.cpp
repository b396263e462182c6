#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "cli/backends.h"
#include "cli/commands.h"
#include "cli/console_dialogs.h"
#include "measure/headless_host.h"
#include "common/fatal.h"
#include "common/number_text.h"
#include "files/time_file.h"
#include "files/wav_export.h"
#include "files/wav_float.h"
#include "mainwindow/time_file_commands.h"
#include "files/file_set_write.h"
#include "measure/measurement_engine.h"
#include "measure/process_values.h"
#include "platform/fatal_handler.h"
#include "platform/loop_application.h"
#include "platform/memory_settings_store.h"

namespace quarvel::cli {

namespace {

// Has to equal the text of the engine's box character for character, since Shown() compares whole
// strings; otherwise a clipped capture would wait out Patience and be reported as no capture.
constexpr const char* kClippingText = "INPUT CLIPPING!! REDUCE LEVEL AND TRY AGAIN";

// Restores the previous handler of the notice and fatal boxes when the command ends.
class MessageHandlerScope {
 public:
  explicit MessageHandlerScope(common::MessageHandler handler)
      : previous_(common::InstallMessageHandler(std::move(handler))) {}
  ~MessageHandlerScope() { common::InstallMessageHandler(std::move(previous_)); }
  // A copy would put the previous handler back a second time, so a scope cannot be copied.
  MessageHandlerScope(const MessageHandlerScope&) = delete;
  MessageHandlerScope& operator=(const MessageHandlerScope&) = delete;

 private:
  common::MessageHandler previous_;
};

// A number in fixed notation, '.' whatever the locale.
std::string Fixed(double value, int decimals) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

// A magnitude in 16-bit sample units as dB re full scale (32768).
std::string Dbfs(double magnitude) {
  return magnitude > 0.0 ? Fixed(20.0 * std::log10(magnitude / 32768.0), 2) + " dBFS" : "silence";
}

// Every file the command is to write.
std::vector<std::filesystem::path> Targets(const MeasureOptions& o) {
  std::vector<std::filesystem::path> paths;
  for (const auto* path : {&o.qtf, &o.wav, &o.wavFloat}) {
    if (*path) paths.push_back(**path);
  }
  return paths;
}

std::chrono::steady_clock::duration Patience(const MeasureOptions& o) {
  // For a block of 4096 frames at 44100 Hz with one average and atc off, this is 8192 frames or
  // 0.186 s, so the wait is 0.37 s plus two and a half watchdog intervals, which are in
  // milliseconds.
  const double frames = static_cast<double>(measure::BlockSizeOf(o.order)) * (o.atc ? 3 : 2);
  const double seconds = frames / o.rate * o.averages;
  // Twice the audio, plus room for two watchdog restarts of a capture that never came back.
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(2.0 * seconds + 2.5 * measure::MeasurementEngine::kWatchdogInterval / 1000.0));
}

struct Devices {
  unsigned input = 0;
  unsigned output = 0;
};

// The devices the options name, with the JACK client routed when a measurement goes through
// it; empty after saying why.
std::optional<Devices> ChooseDevices(const MeasureOptions& o, const Backends& backends, std::ostream& err) {
  const auto& audio = backends.audio;
  const auto input = FindDevice(o.input, audio->InputDeviceCount(), [&](unsigned i) { return audio->InputDeviceName(i); });
  const auto output =
      FindDevice(o.output, audio->OutputDeviceCount(), [&](unsigned i) { return audio->OutputDeviceName(i); });
  if (!input || !output) {
    err << "quarvel-cli: no " << (!input ? "input" : "output") << " device \""
        << (!input ? o.input : o.output).value_or(platform::simrig::SimulatedRig::kDeviceName)
        << "\"; quarvel-cli devices lists them\n";
    return std::nullopt;
  }
  // The JACK graph is touched only for a measurement through it.
  const auto jackName = platform::jack::JackWaveAudio::kDeviceName;
  if (!o.connect.empty() || audio->InputDeviceName(*input) == jackName || audio->OutputDeviceName(*output) == jackName) {
    if (const std::string error = RouteJack(*backends.jack, o.connect); !error.empty()) {
      err << "quarvel-cli: " << error << '\n';
      return std::nullopt;
    }
  }
  return Devices{*input, *output};
}

// The engine's settings as the options give them, the devices' rate checked. False after
// saying why.
bool Configure(measure::MeasurementEngine& engine, const MeasureOptions& o, Devices devices,
               platform::WaveAudio& audio, std::ostream& err) {
  engine.Settings().InputDevice = devices.input;
  engine.Settings().OutputDevice = devices.output;
  // The command line has decided; nothing is to be confirmed.
  if (engine.Settings().ShowWarnings) engine.ToggleShowWarnings();
  engine.ChooseMlsSize(o.order);
  engine.ChooseSampleRate(o.rate);
  engine.ChooseAveraging(o.averages);
  engine.ChooseOutputLevel(o.amplitude);
  if (o.atc != engine.Settings().AtcEnabled) engine.ToggleAtc();
  engine.ChooseAtcMode(o.atcOffset);
  if (!engine.QueryInputRate(o.rate)) {
    err << "quarvel-cli: the input device \"" << audio.InputDeviceName(devices.input) << "\" does not record 16-bit at "
        << o.rate << " Hz\n";
    return false;
  }
  return true;
}

// "MLS ONLY" after the start delay, until its data are valid or a box ends it. False after
// saying why (a box has said it for clipping and uneven averages).
bool Measure(measure::MeasurementEngine& engine, platform::LoopApplication& app, const ConsoleDialogs& dialogs,
             const MeasureOptions& o, std::ostream& err) {
  engine.PrepareMeasurement();
  if (o.startDelaySeconds > 0.0) {
    err << "quarvel-cli: devices open; first capture in " << common::FormatNumber(o.startDelaySeconds) << " s\n";
    app.RunUntil([] { return false; }, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(o.startDelaySeconds)));
  }
  engine.RunMlsOnly();
  const auto& data = engine.TimeData();
  const auto failed = [&] {
    return dialogs.Shown(kClippingText) || dialogs.Shown(measure::MeasurementEngine::kUnevenAverageText);
  };
  if (!app.RunUntil([&] { return data.DataValid || failed(); }, Patience(o))) {
    err << "quarvel-cli: no capture came back from the input device\n";
    return false;
  }
  return data.DataValid;
}

void PrintResults(const measure::TTimeData& data, const measure::HeadlessHost& host, std::uint16_t rate,
                  std::ostream& out) {
  const double lag = data.PeakPosition > 0 ? data.PeakPosition - 1 : 0;
  // Tenths of a sample unit, hundredths of a dB and microseconds: what a reading can tell apart.
  out << "peak: " << Fixed(data.Peak, 1) << " (16-bit sample units, " << Dbfs(data.Peak) << ")\n";
  out << "peak position: " << data.PeakPosition << " (" << Fixed(lag * 1000.0 / rate, 3) << " ms)\n";
  out << "input peak: " << host.inputPeak() << " (" << Dbfs(host.inputPeak()) << ")\n";
  out << "level: " << (data.LevelTooLow ? "too low" : "ok") << '\n';
  out.flush();
}

// The files the options ask for, with the measurement's content.
std::vector<files::FileContent> Results(const MeasureOptions& o, const measure::MeasurementEngine& engine) {
  const auto& data = engine.TimeData();
  const auto rate = measure::GetSampleRate();
  std::vector<files::FileContent> results;
  if (o.qtf) results.push_back({*o.qtf, files::TimeFileBytes(rate, data.ImpulseResponse)});
  if (o.wav) results.push_back({*o.wav, files::WavFileBytes(rate, data.ImpulseResponse, data.Peak)});
  if (o.wavFloat) {
    const files::TFloatWavInfo info = files::FloatWavInfo(mainwindow::FloatWavMeasurement(engine));
    results.push_back({*o.wavFloat, files::FloatWavBytes(data.ImpulseResponse, info)});
  }
  return results;
}

}  // namespace

int RunMeasure(const MeasureOptions& o, std::ostream& out, std::ostream& err) {
  // A wrong path costs no measurement.
  if (const std::string error = files::TryTargets(Targets(o)); !error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return kExitOutputFailed;
  }
  // Any termination from inside the engine (Cancel on a device error, a fatal box) is a
  // failed measurement here, not the desktop program's quiet exit 0.
  platform::LoopApplication app(kExitMeasurementFailed);
  const Backends backends = AssembleBackends(app, o.rig);
  const std::optional<Devices> devices = ChooseDevices(o, backends, err);
  if (!devices) return kExitBadArguments;

  ConsoleDialogs dialogs(err);
  MessageHandlerScope messages(platform::MakeMessageHandler(dialogs, app));
  platform::MemorySettingsStore store;
  measure::HeadlessHost host;
  measure::MeasurementEngine engine(*backends.audio, store, dialogs, app, host);
  if (!Configure(engine, o, *devices, *backends.audio, err)) return kExitMeasurementFailed;
  if (!Measure(engine, app, dialogs, o, err)) return kExitMeasurementFailed;
  PrintResults(engine.TimeData(), host, o.rate, out);
  if (engine.TimeData().LevelTooLow) return kExitMeasurementFailed;

  if (const std::string error = files::WriteFileSet(Results(o, engine)); !error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return kExitOutputFailed;
  }
  return kExitSuccess;
}

int RunMeasureCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  return RunMeasure(ParseMeasure(args), out, err);
}

}  // namespace quarvel::cli
