#include "measure/measurement_engine.h"

#include "measure/process_values.h"
#include "measure/settings_items.h"

namespace quarvel::measure {

MeasurementEngine::MeasurementEngine(platform::WaveAudio& audio, platform::SettingsStore& store,
                                     platform::Dialogs& dialogs, platform::Application& app, MeasureHost& host)
    : fftSizeItem_(GetFftSize()),
      audio_(audio),
      store_(store),
      dialogs_(dialogs),
      app_(app),
      host_(host),
      repeatTimer_(app.CreateTimer()),
      watchdog_(app.CreateTimer()) {
  repeatTimer_->SetInterval(kRepeatInterval);
  repeatTimer_->SetHandler([this] {
    STARTClick();
    repeatTimer_->SetEnabled(false);
  });
  watchdog_->SetInterval(kWatchdogInterval);
  watchdog_->SetHandler([this] {
    // A stopped run is not started again behind the user's back, be its capture lost or
    // never started (a device that keeps failing).
    if (!run_.Running) {
      watchdog_->SetEnabled(false);
      return;
    }
    // The capture that never came back may still be with the devices: taken back first, so
    // that queueing it again is no failure. Unchecked: a device that lost it may fail these.
    audio_.StopInput();
    audio_.ResetOutput();
    watchdogRestart_ = true;
    STARTClick();
    watchdogRestart_ = false;
  });
}

MeasurementEngine::~MeasurementEngine() {
  // The devices must not touch the buffers once they are gone; no one is left to hear of a
  // failure, so the results go unchecked.
  if (!run_.DevicesOpen) return;
  audio_.StopInput();
  audio_.ResetOutput();
  audio_.UnprepareInputHeader(inputHeader_);
  audio_.UnprepareOutputHeader(outputHeader_);
  audio_.CloseInput();
  audio_.CloseOutput();
}

TSettingsMenus MeasurementEngine::SettingsMenus() const {
  TSettingsMenus menus;
  menus.mlsOrder = GetMlsOrder();
  menus.sampleRate = GetSampleRate();
  menus.fftSize = fftSizeItem_;
  menus.averages = settings_.Averages;
  menus.outputAmplitude = settings_.OutputAmplitude;
  menus.atcOffset = settings_.AtcOffset;
  menus.atc = settings_.AtcEnabled;
  menus.repeat = settings_.RepeatRuns;
  menus.resetAverages = settings_.ResetAverages;
  menus.showWarnings = settings_.ShowWarnings;
  menus.smoothEnabled = SmoothAllowed(GetMlsOrder());
  return menus;
}

void MeasurementEngine::ShowMenus() { host_.ShowSettingsMenus(SettingsMenus()); }

void MeasurementEngine::SetRepeatUnstored(bool repeat) {
  settings_.RepeatRuns = repeat;
  ShowMenus();
}

void MeasurementEngine::SetRepeatInterval(int milliseconds) { repeatTimer_->SetInterval(milliseconds); }

}  // namespace quarvel::measure
