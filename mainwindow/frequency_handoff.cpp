/*
 * Prepares the view, the running average and the FFT size for a frequency window, then decides
 * from the last level whether one may open. The settings change before that decision, so they stay
 * changed even when the answer is false.
 */
#include "mainwindow/frequency_handoff.h"

#include "measure/process_values.h"

namespace quarvel::mainwindow {
namespace {

constexpr std::int32_t kLargestFftItem = 16384;
constexpr std::int32_t kSmoothFftSize = 32768;

// Nothing opens on a response whose level was too low; the capture processing has said so.
bool OpensWindow(measure::MeasurementEngine& engine) {
  if (!engine.TimeData().LevelTooLow) return true;
  engine.RunState().FreqWindowLive = false;
  return false;
}

}  // namespace

bool StartFftHandOff(measure::MeasurementEngine& engine, TTimeView& view) {
  engine.TimeData().CapturesDone = 0;
  view.SmoothAnalysis = false;
  // Smaller sizes are left alone: 8192 stays, 32768 becomes 16384.
  if (measure::GetFftSize() > kLargestFftItem) engine.ChooseFftSize(kLargestFftItem);
  return OpensWindow(engine);
}

bool StartSmoothFftHandOff(measure::MeasurementEngine& engine, TTimeView& view) {
  view.SmoothAnalysis = true;
  engine.TimeData().CapturesDone = 0;
  engine.SetRepeatInterval(measure::MeasurementEngine::kFft10RepeatInterval);
  measure::SetFftSize(kSmoothFftSize);
  return OpensWindow(engine);
}

}  // namespace quarvel::mainwindow
