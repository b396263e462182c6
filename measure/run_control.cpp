/*
 * Decides whether a run may start, notes in run_ its mode and the result it is to deliver, and
 * passes control to STARTClick, which queues the capture. The speaker-in-room and direct-electric
 * commands are presets: they put their settings in place first and then enter RunSmooth or
 * RunFft20. RerunMode dispatches on the stored mode, and RefreshRun uses it to repeat the current
 * measurement.
 */
#include "measure/measurement_engine.h"
#include "measure/process_values.h"
#include "measure/settings_items.h"

namespace quarvel::measure {

bool MeasurementEngine::LevelSetupBlocksRuns() const {
  // The devices loop noise into level-sized buffers until level setup ends; a run waits for that.
  return run_.LevelSetupActive;
}

// Not a pure query: while a run is active it also stops that run, so a run command given during a
// run acts as its stop button. On true the caller must return without touching the run state.
bool MeasurementEngine::RunRefused() {
  if (LevelSetupBlocksRuns()) return true;
  if (!run_.Running) return false;
  StopRun();
  return true;
}

void MeasurementEngine::RunMlsOnly() {
  if (RunRefused()) return;
  run_.RunMode = TRunMode::rmMlsOnly;
  run_.WantTimeView = true;
  STARTClick();
}

void MeasurementEngine::RunDirect() {
  if (RunRefused()) return;
  run_.WantDirect = true;
  run_.RunMode = TRunMode::rmDirect;
  run_.FreqWindowLive = false;
  STARTClick();
}

void MeasurementEngine::RunFft10() {
  if (RunRefused()) return;
  run_.WantFft10 = true;
  run_.FreqWindowLive = false;
  if (run_.RunMode != TRunMode::rmDirectElectric) run_.RunMode = TRunMode::rmFft10;
  repeatTimer_->SetInterval(kFft10RepeatInterval);
  STARTClick();
}

void MeasurementEngine::RunFft20() {
  if (RunRefused()) return;
  run_.WantFft20 = true;
  run_.FreqWindowLive = false;
  // RunDirectElectric comes through here with its own mode already set. Overwriting it would make
  // RerunMode repeat a plain FFT run instead of the whole preset.
  if (run_.RunMode != TRunMode::rmDirectElectric) run_.RunMode = TRunMode::rmFft20;
  repeatTimer_->SetInterval(kFft20RepeatInterval);
  STARTClick();
}

void MeasurementEngine::RunSmooth() {
  if (RunRefused()) return;
  // "AGAIN", a refresh or a preset whose size change was declined may come at an order whose
  // response is too short for the smooth analysis; nothing runs then, and no refresh waits.
  if (!SmoothAllowed(GetMlsOrder())) {
    run_.RefreshRequested = false;
    return;
  }
  run_.FreqWindowLive = false;
  run_.WantSmooth = true;
  if (run_.RunMode != TRunMode::rmSpeakerInRoom) run_.RunMode = TRunMode::rmSmooth;
  STARTClick();
}

void MeasurementEngine::RunSpeakerInRoom() {
  if (LevelSetupBlocksRuns()) return;
  run_.FreqWindowLive = false;
  SetRepeatUnstored(false);
  if (!settings_.AtcEnabled &&
      dialogs_.ShowMessage("Using averaging without ATC may produces wrong results. Proceed anyway?",
                           "Just a simple question", platform::MessageIcon::Question,
                           platform::MessageButtons::YesNo) != platform::MessageResult::Yes) {
    return;
  }
  // The mode must stand before RunSmooth, which turns any other mode into rmSmooth. Order 16 gives
  // 65536 samples and passes SmoothAllowed; if the user declines the size change, the old order
  // stays and RunSmooth tests that one.
  run_.RunMode = TRunMode::rmSpeakerInRoom;
  ChooseAveraging(8);
  ChooseMlsSize(16);
  RunSmooth();
}

void MeasurementEngine::RunDirectElectric() {
  if (LevelSetupBlocksRuns()) return;
  // The preset goes through the ordinary settings commands, so its choices are also written to the
  // store and remain after the run.
  run_.RunMode = TRunMode::rmDirectElectric;
  run_.FreqWindowLive = false;
  SetRepeatUnstored(true);
  ChooseAveraging(1);
  ChooseMlsSize(12);
  ChooseFftSize(8192);
  RunFft20();
}

void MeasurementEngine::MenuTitleClicked() {
  if (run_.Running) StopRun();
}

void MeasurementEngine::RerunMode() {
  switch (run_.RunMode) {
    case TRunMode::rmMlsOnly: RunMlsOnly(); break;
    case TRunMode::rmDirect: RunDirect(); break;
    case TRunMode::rmFft10: RunFft10(); break;
    case TRunMode::rmFft20: RunFft20(); break;
    case TRunMode::rmSmooth: RunSmooth(); break;
    case TRunMode::rmSpeakerInRoom: RunSpeakerInRoom(); break;
    case TRunMode::rmDirectElectric: RunDirectElectric(); break;
  }
}

void MeasurementEngine::RefreshRun() {
  // Raised before the dispatch, because the run method may have to take it back, as RunSmooth does
  // at too small an order.
  run_.RefreshRequested = true;
  RerunMode();
}

void MeasurementEngine::StopRun() {
  run_.StopRequested = true;
  run_.ClearRequests();
  run_.Running = false;
  host_.SetRunCaption("RUN");
  // The next run counts its captures from zero instead of continuing an unfinished average.
  data_.CapturesDone = 0;
  host_.EnableSetupMenu(true);
}

}  // namespace quarvel::measure
