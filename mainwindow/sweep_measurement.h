#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/sweep/harmonic_separation.h"
#include "analysis/sweep/sweep_deconvolution.h"
#include "analysis/sweep/sweep_signal.h"
#include "platform/application.h"
#include "platform/float_capture.h"

namespace quarvel::mainwindow {

// The response files and the time view carry MLS units: 16-bit samples re 32767 at the level
// played, so that a sweep shows and saves as an MLS of the same path does.
inline constexpr double kMlsFullScale = 32767.0;

struct SweepOutcome {
  std::string error;  // empty on success; the rest is then filled
  analysis::sweep::SeparatedSweep separated;
  // The linear response from its time origin on, in MLS units.
  std::vector<double> response;
};

// One sweep measurement of `averages` captures in a row on a float capture, each checked for
// level and clipping before it counts. Nothing blocks: every capture reports on the UI thread.
class SweepMeasurement {
 public:
  // `app` must outlive the measurement.
  explicit SweepMeasurement(platform::Application& app);
  SweepMeasurement(const SweepMeasurement&) = delete;
  SweepMeasurement& operator=(const SweepMeasurement&) = delete;
  ~SweepMeasurement() { Cancel(); }

  // `onDone` runs once, unless Cancel comes first; a capture that has not come back in twice its
  // duration and 10 s more is given up and reported, as a device that went away. Returns an empty text, or why the first
  // capture could not start (then `onDone` never runs). `capture` must outlive the run.
  std::string Start(platform::FloatCapture& capture, const analysis::sweep::SweepPlan& plan, int averages,
                    bool timeCorrection, std::function<void(SweepOutcome)> onDone);
  void Cancel();
  bool Running() const { return capture_ != nullptr; }

 private:
  std::string StartCapture();
  void OnCapture(platform::FloatCaptureResult result);
  void Finish(SweepOutcome outcome);
  void GiveUp();

  std::unique_ptr<platform::Timer> watchdog_;
  platform::FloatCapture* capture_ = nullptr;
  std::optional<analysis::sweep::SweepPlan> plan_;
  std::vector<float> played_;
  std::unique_ptr<analysis::sweep::SweepDeconvolution> deconvolution_;
  int averages_ = 1;
  bool timeCorrection_ = false;
  std::function<void(SweepOutcome)> onDone_;
};

}  // namespace quarvel::mainwindow
