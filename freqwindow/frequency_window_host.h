#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/response/impulse_window.h"
#include "common/color.h"
#include "freqwindow/distortion_curves.h"
#include "platform/settings_store.h"

namespace quarvel::freqwindow {

// The main window's analysis window: positions CutLeft … CutRight − 1 of the samples,
// counted from 1, whether the smooth analysis is selected, and the shaped impulse window over
// the data the cut gives the transform.
struct TAnalysisWindow {
  std::span<const double> Samples;  // the impulse response; not owned, valid during the call
  std::int32_t CutLeft = 1;
  std::int32_t CutRight = 1;
  bool SmoothAnalysis = false;
  std::optional<analysis::ImpulseWindow> Shaped = std::nullopt;  // none: the cuts alone
  double ShapedReference = 0.0;  // the shaped window's reference, a sample index of Samples
  // Frequency-dependent windowing: the right half at most this many periods of each bin.
  std::optional<double> ShapedCycles = std::nullopt;
};

// What a frequency window needs of the main window; the program implements it with an
// adapter over the main window. UI thread only.
class FrequencyWindowHost {
 public:
  virtual ~FrequencyWindowHost() = default;

  // Reads the current values; changes nothing.
  virtual TAnalysisWindow GetAnalysisWindow() const = 0;
  // Hz, the current measurement settings.
  virtual std::uint32_t SampleRate() const = 0;
  // 4096, 8192 or 16384; 32768 while the smooth analysis is selected.
  virtual std::int32_t FftSize() const = 0;
  // The REPEAT option.
  virtual bool RepeatRuns() const = 0;
  // End the run after the current measurement.
  virtual void StopRun() = 0;
  // Run one more measurement in the current run mode and compute it into the newest
  // frequency window. False when none could start (a sweep plays).
  virtual bool RefreshRun() = 0;
  // The program-wide display colours, shared with the time view.
  virtual const common::TDisplayColors& DisplayColors() const = 0;
  // SET COLOR: the overlay slot of the shared table.
  virtual void SetOverlayColor(common::TColor color) = 0;
  // The harmonic distortion of the sweep the analysis window's response came from; empty when
  // it is no sweep's.
  virtual std::vector<TDistortionPoint> SweepDistortion() const = 0;
  // The open settings store.
  virtual platform::SettingsStore& Settings() = 0;
};

}  // namespace quarvel::freqwindow
