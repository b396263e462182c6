#pragma once
// The synchronized exponential sweep: f(t) = f1·e^(t/L) with f1·L a whole number, so that
// sin(k·φ(t)) = sin(φ(t + L·ln k)) and the harmonics' responses come out of one deconvolution
// as copies of the linear one, L·ln k earlier, with their phases aligned.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::analysis::sweep {

constexpr double kMinSeconds = 0.5;
constexpr double kMaxSeconds = 30.0;
constexpr double kMinStartHz = 1.0;
constexpr std::uint32_t kMinRate = 8000;
constexpr std::uint32_t kMaxRate = 384000;
constexpr double kMinLevelDb = -100.0;
// The analysis keeps a few arrays of this many points; beyond it a sweep is refused.
constexpr std::size_t kMaxTransformSize = std::size_t{1} << 23;
// The highest harmonic separated.
constexpr int kHighestHarmonic = 9;

struct SweepRequest {
  std::uint32_t sampleRate = 48000;
  double startHz = 10.0;
  std::optional<double> endHz = std::nullopt;  // 0.9 × sampleRate / 2 when empty
  double seconds = 5.0;         // about; the sweep is as long as whole f1·L allows
  double levelDb = -6.0;        // the sweep's peak, dB re full scale (±1)
  double tailSeconds = 1.0;     // recorded after the sweep: the response's decay
};

// A sweep that can be measured, with everything derived from its request. Times in samples
// at `sampleRate` unless named otherwise.
struct SweepPlan {
  std::uint32_t sampleRate = 0;
  double startHz = 0.0;
  double endHz = 0.0;
  double rateConstant = 0.0;  // L, seconds
  double amplitude = 0.0;     // the peak, full scale 1
  std::size_t frames = 0;     // of the sweep
  std::size_t fadeInFrames = 0;
  std::size_t fadeOutFrames = 0;
  std::size_t tailFrames = 0;
  std::size_t transformSize = 0;  // of the deconvolution: the capture and every harmonic's advance
  double fadeInEndHz = 0.0;       // the sweep is at full level from here …
  double fadeOutStartHz = 0.0;    // … to here

  std::size_t CaptureFrames() const { return frames + tailFrames; }
  double FrequencyAt(double sample) const;
  // L·ln k: how far harmonic k's response lies ahead of the linear one, in samples.
  double HarmonicAdvance(int k) const;
};

struct PlannedSweep {
  std::optional<SweepPlan> plan;
  std::string error;  // when `plan` is empty: one sentence saying what cannot be measured
};

// Refuses a rate outside kMinRate … kMaxRate, a length outside kMinSeconds … kMaxSeconds, a
// start below kMinStartHz, an end not above start by an octave or above 0.95 × rate / 2,
// a level above 0 dB or below kMinLevelDb, and a sweep whose analysis would exceed
// kMaxTransformSize points.
PlannedSweep PlanSweep(const SweepRequest& request);

// The sweep's samples, full scale ±1: amplitude · fade · sin(2π·f1·L·(e^(t/L) − 1)).
std::vector<double> SweepSamples(const SweepPlan& plan);

}  // namespace quarvel::analysis::sweep
