#include "mainwindow/time_file_commands.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/impulse_input.h"
#include "files/time_file.h"
#include "files/wav_export.h"
#include "files/wav_float.h"
#include "measure/process_values.h"
#include "measure/settings_items.h"

namespace quarvel::mainwindow {
namespace {

constexpr int kWavFilter = 2;
constexpr int kFloatWavFilter = 3;

platform::FileDialogRequest SaveRequest() {
  platform::FileDialogRequest request;
  request.title = "Save time file to: ";
  request.filter = "QVL Time File|*.QTF|WAV File (Export to smaart)|*.WAV|WAV 32-bit float (*.wav)|*.wav";
  request.defaultExtension = "QTF";
  request.overwritePrompt = true;
  return request;
}

platform::FileDialogRequest OpenRequest() {
  platform::FileDialogRequest request;
  request.title = "Select time file for load";
  request.filter =
      "QVL Time File|*.QTF|WAV File (any length, 16/24/32-bit or float)|*.wav;*.WAV|"
      "Text impulse response (one value a line)|*.txt;*.TXT;*.dat;*.DAT|All files|*.*";
  request.defaultExtension = "qtf";
  request.fileMustExist = true;
  return request;
}

void ReportFileError(platform::Dialogs& dialogs, const std::string& error) {
  dialogs.ShowMessage(error, "", platform::MessageIcon::Error, platform::MessageButtons::Ok);
}

// The channel to load of a file of several, the measurement channel offered first; empty
// when the user cancels.
std::optional<std::uint16_t> AskChannel(platform::Dialogs& dialogs, const std::string& fileName,
                                        std::uint16_t channels) {
  platform::ChoiceRequest request{.title = "Load channel",
                                  .prompt = std::filesystem::path(fileName).filename().string() + " holds " +
                                            std::to_string(channels) + " channels. Load channel:",
                                  .items = {},
                                  .initial = files::MeasurementChannel(channels) - 1};
  for (std::uint16_t channel = 1; channel <= channels; ++channel) {
    const char* side = channel == 1 ? " (left)" : channel == 2 ? " (right)" : "";
    request.items.push_back(std::to_string(channel) + side);
  }
  const std::optional<int> chosen = dialogs.ChooseItem(request);
  if (!chosen) return std::nullopt;
  return static_cast<std::uint16_t>(*chosen + 1);
}

// The file as the load takes it, its channel chosen by the user when it has several; empty
// when the user cancelled.
std::optional<files::FileRead<files::ImpulseInput>> ReadLoadInput(platform::Dialogs& dialogs,
                                                                  const std::string& fileName) {
  // A text response that names no rate is taken at the rate the window measures at.
  files::ImpulseInputOptions options{.unnamedTextRate = static_cast<double>(measure::GetSampleRate())};
  files::FileRead<files::ImpulseInput> read = files::ReadImpulseInput(fileName, options);
  if (!read.file || read.file->channels < 2) return read;
  const std::uint16_t channels = read.file->channels;
  options.channel = AskChannel(dialogs, fileName, channels);
  if (!options.channel) return std::nullopt;
  if (*options.channel == files::MeasurementChannel(channels)) return read;
  return files::ReadImpulseInput(fileName, options);
}

// The menus and the cursor of a load, given back however the load ends.
class LoadingScope {
 public:
  explicit LoadingScope(TimeFileContext& context) : context_(context) {
    context_.window.SetLoading(true);
    context_.app.SetBusyCursor(true);
    context_.app.ProcessPendingEvents();
  }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;
  ~LoadingScope() {
    context_.window.SetLoading(false);
    context_.app.SetBusyCursor(false);
    context_.app.ProcessPendingEvents();
  }

 private:
  TimeFileContext& context_;
};

bool IsSampleRateItem(std::uint32_t rate) {
  return std::ranges::any_of(measure::kSampleRateItems,
                             [rate](const measure::TSettingsItem& item) { return std::cmp_equal(item.value, rate); });
}

}  // namespace

// Settings first, through their commands, so that the order and the buffers stay in step;
// then the samples into the buffer those commands left. Empty when the user declined a
// change: the load ends there. Only what changes is asked about, and a No ends the load
// with nothing of its own done (a rate change agreed to before a declined size stays).
std::optional<std::string> ApplyTimeFile(TimeFileContext& context, const files::TTimeFile& file,
                                         ResponseRateUse rateUse) {
  measure::MeasurementEngine& engine = context.engine;
  const std::uint32_t fileRate = files::TimeFileRate(file);
  // A file of a rate no item has once selected the 44100 item and was shown at 44100: it
  // keeps its own rate now and leaves the item alone, as a sweep's response does.
  const bool selectsItem = rateUse == ResponseRateUse::kSelectItem && IsSampleRateItem(fileRate);
  if (selectsItem && fileRate != measure::GetSampleRate() && !engine.ChooseSampleRate(file.sampleRate)) {
    return std::nullopt;
  }
  const bool sizeChanges = file.mlsItem != measure::GetMlsOrder();
  if (sizeChanges && !engine.ChooseMlsSize(file.mlsItem)) return std::nullopt;
  measure::TTimeData& data = engine.TimeData();
  std::string error = files::StoreTimeFileSamples(file, data.ImpulseResponse, data.Peak, data.PeakPosition);
  if (!error.empty()) return error;
  // The level warning of the last measurement does not hold for the loaded response.
  data.LevelTooLow = false;
  // At the item's rate the response follows the item, as a measured one does.
  measure::SetResponseRate(fileRate == measure::GetSampleRate() ? 0 : fileRate);
  // A load shows the whole response, as the size command does when it runs.
  if (!sizeChanges) context.window.Full1Click();
  return error;
}

files::TFloatWavMeasurement FloatWavMeasurement(const measure::MeasurementEngine& engine) {
  const measure::TMeasureSettings& settings = engine.Settings();
  files::TFloatWavMeasurement measurement{.sampleRate = measure::GetResponseRate(),
                                          .originLag = 0,
                                          .mlsOrder = measure::GetMlsOrder(),
                                          .averages = settings.Averages,
                                          .correction = "no time correction",
                                          .sweep = std::nullopt};
  if (settings.AtcEnabled) {
    // The block starts one sample plus AtcOffset after the reference's arrival, so a path
    // without delay lands at lag −1 − AtcOffset: 19 under "CORRECT DIRECT", and before the
    // first sample under "CORRECT TIME", where no sample can carry the cue.
    measurement.originLag = -1 - settings.AtcOffset;
    for (const measure::TSettingsItem& item : measure::kAtcModeItems) {
      if (item.value == settings.AtcOffset) measurement.correction = "time correction " + std::string(item.caption);
    }
  }
  return measurement;
}

files::TFloatWavMeasurement FloatWavMeasurement(const ResponseSweep& sweep) {
  return {.sampleRate = measure::GetResponseRate(),
          .originLag = 0,
          .mlsOrder = 0,
          .averages = sweep.averages,
          .correction = sweep.timeCorrection ? "time correction" : "no time correction",
          .sweep = sweep.sweep};
}

void SaveTimeFile(TimeFileContext& context) {
  const auto answer = context.dialogs.SaveFile(SaveRequest());
  if (!answer) return;
  const measure::TTimeData& data = context.engine.TimeData();
  const std::uint32_t rate = measure::GetResponseRate();
  std::string error;
  if (answer->filterIndex == kWavFilter) {
    error = files::ExportWav(answer->fileName, rate, data.ImpulseResponse, data.Peak);
  } else if (answer->filterIndex == kFloatWavFilter) {
    const std::optional<ResponseSweep> sweep = context.window.SweepOfResponse();
    error = files::ExportFloatWav(
        answer->fileName, data.ImpulseResponse,
        files::FloatWavInfo(sweep ? FloatWavMeasurement(*sweep) : FloatWavMeasurement(context.engine)));
  } else {
    error = files::WriteTimeFile(answer->fileName, rate, data.ImpulseResponse);
  }
  if (error.empty()) {
    context.window.ResponseStored();
  } else {
    ReportFileError(context.dialogs, error);
  }
}

void LoadTimeFile(TimeFileContext& context) {
  const auto answer = context.dialogs.OpenFile(OpenRequest());
  if (!answer) return;
  // Read whole before anything changes, so that a refused file leaves everything as it was.
  const std::optional<files::FileRead<files::ImpulseInput>> read = ReadLoadInput(context.dialogs, answer->fileName);
  if (!read) return;
  if (!read->file) {
    ReportFileError(context.dialogs, read->error);
    return;
  }
  std::optional<std::string> error;
  {
    LoadingScope loading(context);
    error = ApplyTimeFile(context, read->file->time);
  }
  if (!error) return;
  if (!error->empty()) {
    ReportFileError(context.dialogs, *error);
    return;
  }
  context.engine.TimeData().DataValid = true;
  context.window.ResponseStored();
  context.window.RedrawTimeView();
  if (!read->file->note.empty()) {
    context.dialogs.ShowMessage(read->file->note, "", platform::MessageIcon::Information,
                                platform::MessageButtons::Ok);
  }
}

}  // namespace quarvel::mainwindow
