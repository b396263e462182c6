/*
 * Turns a sweep request into a plan that can be measured, and a plan into samples. PlanSweep
 * refuses what lies out of range, then rounds f1·L to a whole number and derives the length, the
 * fades and the transform size from that one constant, so a plan's fields hold only as a set.
 * SweepSamples and the two SweepPlan methods check nothing and rely on those refusals. No state is
 * kept between calls.
 */
#include "analysis/sweep/sweep_signal.h"

#include <cmath>
#include <numbers>

#include "analysis/spectrum/fftw_transform.h"
#include "common/number_text.h"

namespace quarvel::analysis::sweep {

namespace {

// The fades span a fixed share of the range in octaves, so that the band measured at full
// level is the same part of any sweep: a sixth of an octave in, a 24th out.
constexpr double kFadeInOctaves = 1.0 / 6.0;
// Both fades together take 5/24 of an octave, and PlanSweep demands an octave at least, so they
// cannot overlap.
constexpr double kFadeOutOctaves = 1.0 / 24.0;
constexpr double kHighestEndShare = 0.95;  // of the Nyquist frequency: room for the fade-out
constexpr double kDefaultEndShare = 0.9;

std::string Hz(double value) { return common::FormatNumber(value) + " Hz"; }

PlannedSweep Refuse(std::string text) { return {std::nullopt, std::move(text)}; }

}  // namespace

double SweepPlan::FrequencyAt(double sample) const {
  return startHz * std::exp(sample / (rateConstant * sampleRate));
}

double SweepPlan::HarmonicAdvance(int k) const { return rateConstant * std::log(static_cast<double>(k)) * sampleRate; }

PlannedSweep PlanSweep(const SweepRequest& r) {
  if (r.sampleRate < kMinRate || r.sampleRate > kMaxRate) {
    return Refuse("a sweep needs a sample rate from " + std::to_string(kMinRate) + " to " + std::to_string(kMaxRate) +
                  " Hz, not " + std::to_string(r.sampleRate) + " Hz");
  }
  const double nyquist = r.sampleRate / 2.0;
  const double end = r.endHz.value_or(kDefaultEndShare * nyquist);
  // The negated comparisons here and below refuse NaN too, since ordering comparisons with NaN are
  // false.
  if (!(r.seconds >= kMinSeconds && r.seconds <= kMaxSeconds)) {
    return Refuse("a sweep lasts from " + common::FormatNumber(kMinSeconds) + " to " +
                  common::FormatNumber(kMaxSeconds) + " s, not " + common::FormatNumber(r.seconds) + " s");
  }
  if (!(r.startHz >= kMinStartHz)) {
    return Refuse("a sweep starts at " + Hz(kMinStartHz) + " or above, not at " + Hz(r.startHz));
  }
  if (!(end <= kHighestEndShare * nyquist)) {
    return Refuse("a sweep at " + std::to_string(r.sampleRate) + " Hz ends at " + Hz(kHighestEndShare * nyquist) +
                  " or below, not at " + Hz(end));
  }
  if (!(end >= 2.0 * r.startHz)) {
    return Refuse("a sweep's end must lie at least an octave above its start; " + Hz(r.startHz) + " to " + Hz(end) +
                  " does not");
  }
  if (!(r.levelDb <= 0.0 && r.levelDb >= kMinLevelDb)) {
    return Refuse("a sweep's level lies from " + common::FormatNumber(kMinLevelDb) + " to 0 dB, not " +
                  common::FormatNumber(r.levelDb) + " dB");
  }
  SweepPlan p;
  p.sampleRate = r.sampleRate;
  p.startHz = r.startHz;
  p.endHz = end;
  // f1·L whole: the length moves to the nearest whole number of cycles that keeps it allowed.
  const double perCycle = std::log(end / r.startHz) / r.startHz;  // seconds of sweep per cycle of f1·L
  // With the defaults, 10 to 21600 Hz takes 0.768 s per cycle: 5 s gives 6.51, rounded to 7, so L
  // = 0.7 s and the sweep lasts 5.37 s. One cycle at least, as zero would make L, a divisor later
  // on, zero.
  double cycles = std::max(1.0, std::round(r.seconds / perCycle));
  // Rounding passes a limit by half a cycle at most, so one step brings the length back; a cycle
  // is about 12 s at the longest, too short to overshoot the other limit.
  if (cycles * perCycle > kMaxSeconds) cycles -= 1.0;
  if (cycles * perCycle < kMinSeconds) cycles += 1.0;
  p.rateConstant = cycles / r.startHz;
  p.amplitude = std::pow(10.0, r.levelDb / 20.0);
  const double rate = r.sampleRate;
  p.frames = static_cast<std::size_t>(std::lround(p.rateConstant * std::log(end / r.startHz) * rate));
  // Crossing a number of octaves takes L · octaves · ln 2 seconds: with L = 0.7 s the fade-in is
  // 3882 samples at 48000 Hz.
  p.fadeInFrames = static_cast<std::size_t>(std::lround(p.rateConstant * kFadeInOctaves * std::numbers::ln2 * rate));
  p.fadeOutFrames = static_cast<std::size_t>(std::lround(p.rateConstant * kFadeOutOctaves * std::numbers::ln2 * rate));
  p.fadeInEndHz = r.startHz * std::exp2(kFadeInOctaves);
  p.fadeOutStartHz = end * std::exp2(-kFadeOutOctaves);
  p.tailFrames = static_cast<std::size_t>(std::lround(std::max(0.0, r.tailSeconds) * rate));
  // Room for harmonic 10, one past the last separated, because harmonic 9's window starts part of
  // the way towards it. With less, the harmonics' negative times would wrap onto the tail of the
  // linear response.
  const double needed = static_cast<double>(p.CaptureFrames()) + std::ceil(p.HarmonicAdvance(kHighestHarmonic + 1));
  if (needed > static_cast<double>(kMaxTransformSize)) {
    return Refuse("a sweep of " + common::FormatNumber(r.seconds) + " s from " + Hz(r.startHz) + " to " + Hz(end) +
                  " at " + std::to_string(r.sampleRate) + " Hz needs more memory than the analysis sets aside; " +
                  "shorten it or widen its range");
  }
  p.transformSize = analysis::FastTransformSize(static_cast<std::size_t>(needed));
  // The fast size may lie above the limit; the limit itself still holds `needed`, as checked
  // above.
  if (p.transformSize > kMaxTransformSize) p.transformSize = kMaxTransformSize;
  return {p, {}};
}

std::vector<double> SweepSamples(const SweepPlan& p) {
  std::vector<double> x(p.frames);
  const double rate = p.sampleRate;
  const double phaseScale = 2.0 * std::numbers::pi * p.startHz * p.rateConstant;
  for (std::size_t n = 0; n < p.frames; ++n) {
    const double t = static_cast<double>(n) / rate;
    double gain = p.amplitude;
    // Half-Hann fades: sin² rising over the first fadeInFrames, falling over the last fadeOutFrames.
    if (n < p.fadeInFrames) {
      const double s = std::sin(std::numbers::pi / 2.0 * static_cast<double>(n) / static_cast<double>(p.fadeInFrames));
      gain *= s * s;
    }
    const std::size_t fromEnd = p.frames - 1 - n;
    if (fromEnd < p.fadeOutFrames) {
      const double s =
          std::sin(std::numbers::pi / 2.0 * static_cast<double>(fromEnd) / static_cast<double>(p.fadeOutFrames));
      gain *= s * s;
    }
    // expm1 keeps the digits that e^x − 1 would lose while t is small against L.
    x[n] = gain * std::sin(phaseScale * std::expm1(t / p.rateConstant));
  }
  return x;
}

}  // namespace quarvel::analysis::sweep
