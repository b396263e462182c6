#include "mainwindow/time_file_commands.h"

#include <string>

#include "files/time_file.h"
#include "files/wav_export.h"
#include "measure/process_values.h"

namespace quarvel::mainwindow {
namespace {

constexpr int kWavFilter = 2;

platform::FileDialogRequest SaveRequest() {
  platform::FileDialogRequest request;
  request.title = "Save time file to: ";
  request.filter = "QVL Time File|*.QTF|WAV File (Export to smaart)|*.WAV";
  request.defaultExtension = "QTF";
  request.overwritePrompt = true;
  return request;
}

platform::FileDialogRequest OpenRequest() {
  platform::FileDialogRequest request;
  request.title = "Select time file for load";
  request.filter = "QVL Time File|*.QTF";
  request.defaultExtension = "qtf";
  request.fileMustExist = true;
  return request;
}

void ReportFileError(platform::Dialogs& dialogs, const std::string& error) {
  dialogs.ShowMessage(error, "", platform::MessageIcon::Error, platform::MessageButtons::Ok);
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

// Settings first, through their commands, so that the order and the buffers stay in step
// whatever the user answers; then the samples into the buffer those commands left.
std::string ApplyTimeFile(measure::MeasurementEngine& engine, const files::TTimeFile& file) {
  // The item the file selects, not its raw rate, is compared: a file of an unlisted rate
  // loaded at 44100 asks nothing.
  if (file.sampleRate != measure::GetSampleRate()) engine.ChooseSampleRate(file.sampleRate);
  engine.ChooseMlsSize(file.mlsItem);
  measure::TTimeData& data = engine.TimeData();
  std::string error = files::StoreTimeFileSamples(file, data.ImpulseResponse, data.Peak, data.PeakPosition);
  // The level warning of the last measurement does not hold for the loaded response.
  if (error.empty()) data.LevelTooLow = false;
  return error;
}

}  // namespace

void SaveTimeFile(TimeFileContext& context) {
  const auto answer = context.dialogs.SaveFile(SaveRequest());
  if (!answer) return;
  const measure::TTimeData& data = context.engine.TimeData();
  const std::uint32_t rate = measure::GetSampleRate();
  const std::string error = answer->filterIndex == kWavFilter
                                ? files::ExportWav(answer->fileName, rate, data.ImpulseResponse, data.Peak)
                                : files::WriteTimeFile(answer->fileName, rate, data.ImpulseResponse);
  if (!error.empty()) ReportFileError(context.dialogs, error);
}

void LoadTimeFile(TimeFileContext& context) {
  const auto answer = context.dialogs.OpenFile(OpenRequest());
  if (!answer) return;
  // Read whole before anything changes, so that a refused file leaves everything as it was.
  const files::TimeFileRead read = files::ReadTimeFile(answer->fileName);
  if (!read.file) {
    ReportFileError(context.dialogs, read.error);
    return;
  }
  std::string error;
  {
    LoadingScope loading(context);
    error = ApplyTimeFile(context.engine, *read.file);
  }
  if (!error.empty()) {
    ReportFileError(context.dialogs, error);
    return;
  }
  context.engine.TimeData().DataValid = true;
  context.window.RedrawTimeView();
}

}  // namespace quarvel::mainwindow
