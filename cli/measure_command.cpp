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
#include "files/whole_file_write.h"
#include "measure/measurement_engine.h"
#include "measure/process_values.h"
#include "platform/fatal_handler.h"
#include "platform/loop_application.h"
#include "platform/memory_settings_store.h"

namespace quarvel::cli {

namespace {

constexpr const char* kClippingText = "INPUT CLIPPING!! REDUCE LEVEL AND TRY AGAIN";

// Restores the previous handler of the notice and fatal boxes when the command ends.
class MessageHandlerScope {
 public:
  explicit MessageHandlerScope(common::MessageHandler handler)
      : previous_(common::InstallMessageHandler(std::move(handler))) {}
  ~MessageHandlerScope() { common::InstallMessageHandler(std::move(previous_)); }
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

// Every file the command is to write, tried before the devices play, so that a wrong path
// costs no measurement. Empty, or the first error.
std::string CheckOutputs(const MeasureOptions& o) {
  for (const auto* path : {&o.qtf, &o.wav, &o.wavFloat}) {
    if (!*path) continue;
    files::StagedFile probe;  // removes its empty temporary file again
    if (std::string error = probe.Write(**path, {}); !error.empty()) return error;
  }
  return {};
}

std::chrono::steady_clock::duration Patience(const MeasureOptions& o) {
  const double frames = static_cast<double>(measure::BlockSizeOf(o.order)) * (o.atc ? 3 : 2);
  const double seconds = frames / o.rate * o.averages;
  // Twice the audio, plus room for two watchdog restarts of a capture that never came back.
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(2.0 * seconds + 2.5 * measure::MeasurementEngine::kWatchdogInterval / 1000.0));
}

}  // namespace

int RunMeasure(const MeasureOptions& o, std::ostream& out, std::ostream& err) {
  if (const std::string error = CheckOutputs(o); !error.empty()) {
    err << "quarvel-cli: " << error << '\n';
    return kExitOutputFailed;
  }
  // Any termination from inside the engine (Cancel on a device error, a fatal box) is a
  // failed measurement here, not the desktop program's quiet exit 0.
  platform::LoopApplication app(kExitMeasurementFailed);
  const Backends backends = AssembleBackends(app, o.rig);
  const auto& audio = backends.audio;
  const auto input = FindDevice(o.input, audio->InputDeviceCount(), [&](unsigned i) { return audio->InputDeviceName(i); });
  const auto output =
      FindDevice(o.output, audio->OutputDeviceCount(), [&](unsigned i) { return audio->OutputDeviceName(i); });
  if (!input || !output) {
    err << "quarvel-cli: no " << (!input ? "input" : "output") << " device \""
        << (!input ? o.input : o.output).value_or(platform::simrig::SimulatedRig::kDeviceName)
        << "\"; quarvel-cli devices lists them\n";
    return kExitBadArguments;
  }
  // The JACK graph is touched only for a measurement through it.
  const auto jackName = platform::jack::JackWaveAudio::kDeviceName;
  if (!o.connect.empty() || audio->InputDeviceName(*input) == jackName || audio->OutputDeviceName(*output) == jackName) {
    if (const std::string error = RouteJack(*backends.jack, o.connect); !error.empty()) {
      err << "quarvel-cli: " << error << '\n';
      return kExitBadArguments;
    }
  }

  ConsoleDialogs dialogs(err);
  MessageHandlerScope messages(platform::MakeMessageHandler(dialogs, app));
  platform::MemorySettingsStore store;
  measure::HeadlessHost host;
  measure::MeasurementEngine engine(*audio, store, dialogs, app, host);
  engine.Settings().InputDevice = *input;
  engine.Settings().OutputDevice = *output;
  // The command line has decided; nothing is to be confirmed.
  if (engine.Settings().ShowWarnings) engine.ToggleShowWarnings();
  engine.ChooseMlsSize(o.order);
  engine.ChooseSampleRate(o.rate);
  engine.ChooseAveraging(o.averages);
  engine.ChooseOutputLevel(o.amplitude);
  if (o.atc != engine.Settings().AtcEnabled) engine.ToggleAtc();
  engine.ChooseAtcMode(o.atcOffset);
  if (!engine.QueryInputRate(o.rate)) {
    err << "quarvel-cli: the input device \"" << audio->InputDeviceName(*input) << "\" does not record 16-bit at "
        << o.rate << " Hz\n";
    return kExitMeasurementFailed;
  }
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
  const bool ended = app.RunUntil([&] { return data.DataValid || failed(); }, Patience(o));
  if (!ended) {
    err << "quarvel-cli: no capture came back from the input device\n";
    return kExitMeasurementFailed;
  }
  if (!data.DataValid) return kExitMeasurementFailed;  // clipped or uneven; the box said so

  const double lag = data.PeakPosition > 0 ? data.PeakPosition - 1 : 0;
  // Tenths of a sample unit, hundredths of a dB and microseconds: what a reading can tell apart.
  out << "peak: " << Fixed(data.Peak, 1) << " (16-bit sample units, " << Dbfs(data.Peak) << ")\n";
  out << "peak position: " << data.PeakPosition << " (" << Fixed(lag * 1000.0 / o.rate, 3) << " ms)\n";
  out << "input peak: " << host.inputPeak() << " (" << Dbfs(host.inputPeak()) << ")\n";
  out << "level: " << (data.LevelTooLow ? "too low" : "ok") << '\n';
  out.flush();
  if (data.LevelTooLow) return kExitMeasurementFailed;

  // Every requested file or none: all are written beside their targets before any replaces one.
  const auto rate = measure::GetSampleRate();
  std::vector<std::pair<std::filesystem::path, std::vector<std::uint8_t>>> results;
  if (o.qtf) results.emplace_back(*o.qtf, files::TimeFileBytes(rate, data.ImpulseResponse));
  if (o.wav) results.emplace_back(*o.wav, files::WavFileBytes(rate, data.ImpulseResponse, data.Peak));
  if (o.wavFloat) {
    results.emplace_back(*o.wavFloat, files::FloatWavBytes(data.ImpulseResponse, mainwindow::FloatWavInfo(engine)));
  }
  std::vector<files::StagedFile> staged(results.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (const auto error = staged[i].Write(results[i].first, results[i].second); !error.empty()) {
      err << "quarvel-cli: " << error << '\n';
      return kExitOutputFailed;
    }
  }
  for (files::StagedFile& file : staged) {
    if (const auto error = file.Commit(); !error.empty()) {
      err << "quarvel-cli: " << error << '\n';
      return kExitOutputFailed;
    }
  }
  return kExitSuccess;
}

}  // namespace quarvel::cli
