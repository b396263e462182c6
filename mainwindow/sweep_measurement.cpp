/*
 * Runs a sweep as a chain of captures driven by callbacks. Start prepares the samples and the
 * deconvolution and asks for the first capture; each result lands in OnCapture, which refuses it,
 * asks for the next one or computes the response. Success, refusal and timeout all end in Finish,
 * while Cancel ends a run silently. A non-null capture_ marks a run in progress.
 */
#include "mainwindow/sweep_measurement.h"

#include <algorithm>
#include <cmath>

#include "analysis/sweep/clipping.h"

namespace quarvel::mainwindow {
namespace {

// Below the MLS measurement's lowest usable peak, two 16-bit steps, nothing was measured.
bool LevelTooLow(std::span<const float> measurement) {
  float peak = 0.0f;
  for (const float v : measurement) peak = std::max(peak, std::abs(v));
  // An empty recording leaves the peak at 0 and so counts as too low; exactly two steps pass.
  return peak < 2.0f / 32768.0f;
}

}  // namespace

SweepMeasurement::SweepMeasurement(platform::Application& app) : watchdog_(app.CreateTimer()) {
  watchdog_->SetEnabled(false);
  watchdog_->SetHandler([this] { GiveUp(); });
}

std::string SweepMeasurement::Start(platform::FloatCapture& capture, const analysis::sweep::SweepPlan& plan,
                                    int averages, bool timeCorrection, std::function<void(SweepOutcome)> onDone) {
  // A run still under way is dropped without its onDone, even if the new rate is then refused.
  Cancel();
  if (!capture.SupportsFloatRate(plan.sampleRate)) {
    return capture.FloatDeviceName() + " does not record at " + std::to_string(plan.sampleRate) + " Hz";
  }
  const std::vector<double> samples = analysis::sweep::SweepSamples(plan);
  played_.assign(samples.begin(), samples.end());
  plan_ = plan;
  // Built from the float samples that are played, not from the double ones they were rounded from.
  deconvolution_ = std::make_unique<analysis::sweep::SweepDeconvolution>(plan, played_);
  averages_ = averages;
  timeCorrection_ = timeCorrection;
  onDone_ = std::move(onDone);
  capture_ = &capture;
  // With 288000 frames at 48000 Hz a capture lasts 6 s, so the limit is 22 s, set as 22000 ms.
  const double seconds = 2.0 * static_cast<double>(plan.CaptureFrames()) / plan.sampleRate + 10.0;
  watchdog_->SetInterval(static_cast<int>(std::ceil(seconds * 1000.0)));
  std::string error = StartCapture();
  // Clears capture_ again, so that Running() is false after a failed start.
  if (!error.empty()) Cancel();
  return error;
}

void SweepMeasurement::Cancel() {
  watchdog_->SetEnabled(false);
  if (capture_ == nullptr) return;
  capture_->CancelFloatCapture();
  capture_ = nullptr;
}

void SweepMeasurement::GiveUp() {
  // Finish only forgets the capture; the device has to be told to stop first.
  Cancel();
  Finish({.error = "no capture came back from the input device; check it and measure again",
          .separated = {},
          .response = {}});
}

std::string SweepMeasurement::StartCapture() {
  watchdog_->SetEnabled(true);
  return capture_->StartFloatCapture(plan_->sampleRate, played_, plan_->CaptureFrames(),
                                     [this](platform::FloatCaptureResult r) { OnCapture(std::move(r)); });
}

void SweepMeasurement::OnCapture(platform::FloatCaptureResult result) {
  if (!result.error.empty()) return Finish({.error = result.error, .separated = {}, .response = {}});
  const std::vector<float> none;
  // An empty reference means no time correction; the left channel is used only with it on.
  const auto& reference = timeCorrection_ ? result.recording.left : none;
  if (LevelTooLow(result.recording.right)) {
    return Finish({.error = "Input level not high enough; check the connections", .separated = {}, .response = {}});
  }
  if (std::string clipped = analysis::sweep::ClippingMessage(result.recording.right, reference); !clipped.empty()) {
    return Finish({.error = std::move(clipped), .separated = {}, .response = {}});
  }
  deconvolution_->Add(result.recording.right, reference);
  // With 3 averages the first two captures each start another and the third goes on to the result.
  if (static_cast<int>(deconvolution_->Captures()) < averages_) {
    if (std::string error = StartCapture(); !error.empty()) {
      Finish({.error = std::move(error), .separated = {}, .response = {}});
    }
    return;
  }
  SweepOutcome outcome;
  outcome.separated = analysis::sweep::SeparateHarmonics(*plan_, deconvolution_->ImpulseResponse());
  const std::vector<double>& linear = outcome.separated.linear;
  outcome.response.reserve(linear.size() - outcome.separated.origin);
  for (std::size_t i = outcome.separated.origin; i < linear.size(); ++i) {
    // At amplitude 0.5 a linear value of 1.0 becomes 16383.5.
    outcome.response.push_back(linear[i] * kMlsFullScale * plan_->amplitude);
  }
  Finish(std::move(outcome));
}

void SweepMeasurement::Finish(SweepOutcome outcome) {
  watchdog_->SetEnabled(false);
  capture_ = nullptr;
  deconvolution_.reset();
  // Moved out first: the handler may start the next sweep.
  auto done = std::move(onDone_);
  // Stays last, so that nothing here overwrites the state of a sweep the handler starts.
  done(std::move(outcome));
}

}  // namespace quarvel::mainwindow
