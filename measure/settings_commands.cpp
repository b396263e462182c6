/*
 * Carries out the settings commands: each puts the new value in memory, calls ShowMenus and writes
 * the value to the store under its own key. Commands that change the played signal or the device
 * format also call PrepareMeasurement when the devices are open; with closed devices the next
 * preparation picks the value up. The size and rate commands may ask first, and return false with
 * nothing changed when the user declines.
 */
#include <algorithm>
#include <string>

#include "dsp/fft.h"
#include "measure/measurement_engine.h"
#include "measure/process_values.h"
#include "measure/settings_items.h"

namespace quarvel::measure {
namespace {

bool Confirmed(platform::Dialogs& dialogs, std::string_view text, std::string_view caption) {
  return dialogs.ShowMessage(text, caption, platform::MessageIcon::Question, platform::MessageButtons::YesNo) ==
         platform::MessageResult::Yes;
}

}  // namespace

bool MeasurementEngine::ChooseMlsSize(std::int16_t order) {
  if (!run_.SkipSizeWarning && settings_.ShowWarnings &&
      !Confirmed(dialogs_, "Changing MLS size voids data. Continue anyway?", "Changing MLS Size")) {
    return false;
  }
  // The flag spares the question for one accepted change; the next one asks again if warnings are
  // on.
  run_.SkipSizeWarning = false;
  // Must precede PrepareMeasurement, which sizes the buffers from it: order 13 gives N = 8192, so
  // 16384 output samples and, with ATC, 49152 recorded ones.
  SetMlsOrder(order);
  store_.WriteInteger("MLS Traps", order);
  ShowMenus();
  if (run_.DevicesOpen) {
    PrepareMeasurement();
    host_.Full1Click();
  }
  return true;
}

bool MeasurementEngine::ChooseSampleRate(std::uint16_t rate) {
  if (run_.DevicesOpen && settings_.ShowWarnings &&
      !Confirmed(dialogs_, "Changing the samplerate voids memory data, Proceed anyway?", "Quarvel")) {
    return false;
  }
  SetSampleRate(rate);
  store_.WriteInteger("SAMPLERATE", rate);
  ShowMenus();
  if (run_.DevicesOpen) {
    // Cleared and redrawn first, so that no response taken at the old rate stays on view.
    std::ranges::fill(data_.ImpulseResponse, 0.0);
    host_.RedrawTimeView();
    PrepareMeasurement();
  }
  return true;
}

void MeasurementEngine::ChooseAveraging(std::int32_t averages) {
  settings_.Averages = averages;
  ShowMenus();
  host_.ShowAveragingStatus("AV: " + std::string(CaptionOf(kAveragingItems, averages)));
  data_.CapturesDone = 0;
  store_.WriteInteger("Mittelung", averages);
}

void MeasurementEngine::ChooseOutputLevel(std::int32_t amplitude) {
  settings_.OutputAmplitude = amplitude;
  ShowMenus();
  // The amplitude is written into the output samples themselves, so a new level takes effect when
  // the buffer is refilled.
  if (run_.DevicesOpen) PrepareMeasurement();
  store_.WriteInteger("MLSVOL", amplitude);
}

void MeasurementEngine::ChooseAtcMode(std::int32_t offset) {
  settings_.AtcOffset = offset;
  ShowMenus();
  store_.WriteInteger("ATC OFFSET", offset);
}

void MeasurementEngine::ToggleAtc() {
  settings_.AtcEnabled = !settings_.AtcEnabled;
  ShowMenus();
  store_.WriteBool("ATC", settings_.AtcEnabled);
  // ATC switches the input between mono with 2N samples and stereo with 6N, which needs a new
  // buffer and a reopened device.
  if (run_.DevicesOpen) PrepareMeasurement();
}

void MeasurementEngine::ToggleRepeat() {
  settings_.RepeatRuns = !settings_.RepeatRuns;
  ShowMenus();
  store_.WriteBool("REPEAT", settings_.RepeatRuns);
}

void MeasurementEngine::ToggleResetAverages() {
  settings_.ResetAverages = !settings_.ResetAverages;
  ShowMenus();
  store_.WriteBool("Averages Reset", settings_.ResetAverages);
}

void MeasurementEngine::ToggleShowWarnings() {
  settings_.ShowWarnings = !settings_.ShowWarnings;
  ShowMenus();
  store_.WriteBool("WARNINGS", settings_.ShowWarnings);
}

void MeasurementEngine::ChooseFftSize(std::int32_t size) {
  // Kept apart from the process-wide size, which becomes 32768 during a smooth analysis.
  fftSizeItem_ = size;
  SetFftSize(size);
  ShowMenus();
  // SetFftSize does not prepare the engine. The menu sizes fit the 16-bit argument; 65536 would
  // become 0.
  dsp::PrepareFft(static_cast<std::uint16_t>(size));
  store_.WriteInteger("FFT SIZE", size);
  if (run_.DevicesOpen) host_.RedrawTimeView();
}

}  // namespace quarvel::measure
