#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "analysis/response/impulse_window.h"
#include "mainwindow/time_view_state.h"
#include "measure/measurement_engine.h"

namespace quarvel::mainwindow {

// What a frequency window computes from: the impulse response (the main window's buffer, not
// owned, valid until the next preparation of the devices) and the analysis window on it,
// positions CutLeft ... CutRight - 1 counted from 1, and the shaped window of IMPULSE WINDOW…
// while it is on.
struct TAnalysisWindow {
  std::span<const double> samples;
  std::int32_t CutLeft = 1;
  std::int32_t CutRight = 1024;
  bool SmoothAnalysis = false;
  std::optional<analysis::ImpulseWindow> shaped = std::nullopt;
  double shapedReference = 0.0;  // a sample index of `samples`
  std::optional<double> shapedCycles = std::nullopt;
};

// "FFT" apart from the window it opens: a running average starts again, the linear analysis is
// chosen and a size left by "SMOOTH FFT" goes back to 16k through the FFT SIZE command. True
// when a new frequency window is to open; false after a too low level, which also ends the
// refreshing of a live window.
bool StartFftHandOff(measure::MeasurementEngine& engine, TTimeView& view);

// "SMOOTH FFT" apart from the window it opens: the smooth analysis at 32768 points, set without
// the FFT SIZE command (its check mark and stored value stay), repeated every 30 ms. True as
// for StartFftHandOff.
bool StartSmoothFftHandOff(measure::MeasurementEngine& engine, TTimeView& view);

}  // namespace quarvel::mainwindow
