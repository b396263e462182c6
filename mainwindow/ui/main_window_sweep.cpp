// The main window's "SWEEP" and "SWEEP SETUP": a sweep on the devices chosen at start-up, its
// linear response into the time view as a loaded one goes, its distortion kept for the
// frequency windows.
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/sweep_dialog.h"
#include "measure/process_values.h"

namespace quarvel::mainwindow {
namespace {

void ShowSweepError(platform::Dialogs& dialogs, std::string_view error) {
  dialogs.ShowMessage(SweepBoxText(error), "Sweep", platform::MessageIcon::Error, platform::MessageButtons::Ok);
}

// As many samples as a power of two, up to the MLS size in use, so that loading them asks
// for no size change; the rest of the buffer stays zero.
std::vector<double> TimeViewSamples(const std::vector<double>& response) {
  std::size_t n = std::size_t{1} << measure::GetMlsOrder();
  while (n > response.size() && n > 1) n /= 2;
  return {response.begin(), response.begin() + static_cast<std::ptrdiff_t>(n)};
}

}  // namespace

void TForm1::WireSweepCommands() {
  On(MainCommand::Sweep, [this] { SWEEP1Click(); });
  On(MainCommand::SweepSetup, [this] {
    new SweepDialog(this, services_.store, services_.dialogs, [] { return measure::GetSampleRate(); },
                    [this](std::uint32_t rate) {
                      std::string error;
                      const platform::FloatCapture* capture = SweepCapture(error);
                      return capture != nullptr && capture->SupportsFloatRate(rate);
                    });
  });
}

bool TForm1::SweepPlays() const { return sweep_.Running(); }

// Only while the response is the sweep's: an MLS or a load replaces it.
bool TForm1::ShowsSweepResponse() const {
  return engine_->TimeData().DataValid && engine_->TimeData().ImpulseResponse == sweepResponse_;
}

std::optional<ResponseSweep> TForm1::SweepOfResponse() const {
  if (!ShowsSweepResponse()) return std::nullopt;
  return responseSweep_;
}

platform::FloatCapture* TForm1::SweepCapture(std::string& error) {
  if (!floatDevices_.capture && services_.openFloatDevices) {
    const measure::TMeasureSettings& s = engine_->Settings();
    floatDevices_ =
        services_.openFloatDevices(services_.audio.InputDeviceName(s.InputDevice), services_.audio.OutputDeviceName(s.OutputDevice));
  }
  if (!floatDevices_.capture) {
    error = floatDevices_.error.empty() ? "the devices chosen at start-up cannot play a sweep" : floatDevices_.error;
  }
  return floatDevices_.capture;
}

void TForm1::SWEEP1Click() {
  const measure::TRunState& run = engine_->RunState();
  if (loading_ || sweep_.Running() || run.LevelSetupActive) return;
  // As every command of the RUN menu: during a run it only stops it.
  if (run.Running) return engine_->StopRun();
  const SweepSettings settings = ReadSweepSettings(services_.store);
  const analysis::sweep::PlannedSweep planned =
      PlanSweepSettings(settings, SweepRate(settings, measure::GetSampleRate()));
  if (!planned.plan) return ShowSweepError(services_.dialogs, planned.error);
  std::string error;
  platform::FloatCapture* capture = SweepCapture(error);
  if (capture == nullptr) return ShowSweepError(services_.dialogs, error);
  error = sweep_.Start(*capture, *planned.plan, settings.averages, engine_->Settings().AtcEnabled,
                       [this](SweepOutcome outcome) { SweepDone(std::move(outcome)); });
  if (!error.empty()) return ShowSweepError(services_.dialogs, error);
  const analysis::sweep::SweepPlan& plan = *planned.plan;
  sweepRate_ = plan.sampleRate;
  measuringSweep_ = {.sweep = {.seconds = static_cast<double>(plan.frames) / plan.sampleRate,
                               .startHz = plan.startHz,
                               .endHz = plan.endHz},
                     .averages = settings.averages,
                     .timeCorrection = engine_->Settings().AtcEnabled};
  // The menus rest while the sweep plays, as while a file loads; the window keeps drawing.
  SetLoading(true);
  services_.app.SetBusyCursor(true);
}

void TForm1::SweepDone(SweepOutcome outcome) {
  SetLoading(false);
  services_.app.SetBusyCursor(false);
  if (!outcome.error.empty()) return ShowSweepError(services_.dialogs, outcome.error);
  files::FileRead<files::TTimeFile> samples =
      files::TimeFileFromSamples(sweepRate_, TimeViewSamples(outcome.response), "The sweep's response");
  if (!samples.file) return ShowSweepError(services_.dialogs, samples.error);
  TimeFileContext context{*engine_, services_.dialogs, services_.app, *this};
  const std::optional<std::string> applied = ApplyTimeFile(context, *samples.file, ResponseRateUse::kKeepItem);
  if (!applied) return;
  if (!applied->empty()) return ShowSweepError(services_.dialogs, *applied);
  engine_->TimeData().DataValid = true;
  sweepResponse_ = engine_->TimeData().ImpulseResponse;
  sweepDistortion_ = std::move(outcome.separated.distortion);
  responseSweep_ = measuringSweep_;
  RedrawTimeView();
}

std::span<const analysis::sweep::DistortionPoint> TForm1::SweepDistortion() const {
  if (!ShowsSweepResponse()) return {};
  return sweepDistortion_;
}

}  // namespace quarvel::mainwindow
