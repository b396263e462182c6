#include "analysis/sweep/harmonic_separation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/spectrum/fftw_transform.h"

namespace quarvel::analysis::sweep {

namespace {

// Of the gap to the next harmonic, ahead of a response: the band edges ring on both sides of
// a response, and a window that cuts its lead short cuts that ringing too (measured on a 4 s
// sweep: H3 off by 0.8 dB at 20 … 40 Hz with a tenth, 0.01 dB with this).
constexpr double kLeadShare = 0.4;
constexpr int kZeroPadding = 2;       // transform points per window sample, for interpolation
constexpr double kPointsPerOctave = 24.0;
constexpr double kPeriodsInWindow = 2.0;
// Harmonics are measured from two octaves above the start: below, the ringing of their own
// responses' lower band edges, k·f1, reaches into the windows (measured: H2 off by 2 … 6 dB
// in the first octave, by up to 0.7 dB in the second for sweeps of 1 s and less).
constexpr double kLowestShare = 4.0;
// A harmonic stays this far below the fade-out: the window's smoothing in frequency would
// otherwise pull in the division's edge at the sweep's end.
const double kTopMargin = std::exp2(1.0 / 6.0);

// One response's window, in samples from time 0; real-valued, since L·ln k is.
struct Window {
  double start = 0.0;  // rising from here …
  double onset = 0.0;  // … to full weight here
  double fallFrom = 0.0;
  double end = 0.0;

  double Weight(double t) const {
    if (t < start || t >= end) return 0.0;
    double w = 1.0;
    if (t < onset) w *= HalfHann((t - start) / (onset - start));
    if (t >= fallFrom) w *= HalfHann((end - t) / (end - fallFrom));
    return w;
  }
  static double HalfHann(double share) {
    const double s = std::sin(std::numbers::pi / 2.0 * share);
    return s * s;
  }
  double Length() const { return end - start; }
};

// The magnitude spectrum of a weighted stretch of the circular response, its onset at
// transform index 0, read at any frequency by linear interpolation between bins.
class MagnitudeSpectrum {
 public:
  MagnitudeSpectrum(std::span<const double> response, const Window& w, std::uint32_t rate) : rate_(rate) {
    const auto m = static_cast<std::int64_t>(response.size());
    const auto first = static_cast<std::int64_t>(std::floor(w.start));
    const auto last = static_cast<std::int64_t>(std::ceil(w.end));
    const std::size_t span = static_cast<std::size_t>(last - first + 1);
    size_ = analysis::FastTransformSize(kZeroPadding * span);
    std::vector<double> x(size_, 0.0);
    const auto onset = static_cast<std::int64_t>(std::floor(w.onset));
    for (std::int64_t t = first; t <= last; ++t) {
      const double weight = w.Weight(static_cast<double>(t));
      if (weight == 0.0) continue;
      const double value = response[static_cast<std::size_t>(((t % m) + m) % m)];
      const auto at = (t - onset + static_cast<std::int64_t>(size_)) % static_cast<std::int64_t>(size_);
      x[static_cast<std::size_t>(at)] = weight * value;
    }
    analysis::RealTransform transform(size_);
    const auto bins = transform.Forward(x);
    magnitude_.resize(bins.size());
    for (std::size_t k = 0; k < bins.size(); ++k) magnitude_[k] = std::abs(bins[k]);
  }

  double At(double hz) const {
    const double position = hz * static_cast<double>(size_) / rate_;
    const auto i = std::min(static_cast<std::size_t>(position), magnitude_.size() - 2);
    const double share = position - static_cast<double>(i);
    return magnitude_[i] * (1.0 - share) + magnitude_[i + 1] * share;
  }

 private:
  double rate_;
  std::size_t size_ = 0;
  std::vector<double> magnitude_;
};

double Db(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace

std::vector<double> DistortionFrequencies(const SweepPlan& plan) {
  std::vector<double> out;
  const auto first = static_cast<int>(std::ceil(kPointsPerOctave * std::log2(plan.startHz / 1000.0) - 1e-9));
  for (int n = first;; ++n) {
    const double hz = 1000.0 * std::exp2(n / kPointsPerOctave);
    if (hz > plan.endHz * (1.0 + 1e-12)) break;
    out.push_back(hz);
  }
  return out;
}

SeparatedSweep SeparateHarmonics(const SweepPlan& plan, std::span<const double> response) {
  const auto m = static_cast<std::int64_t>(response.size());
  const auto at = [&](std::int64_t t) { return response[static_cast<std::size_t>(((t % m) + m) % m)]; };
  const auto lead = [&](int k) { return kLeadShare * (plan.HarmonicAdvance(k + 1) - plan.HarmonicAdvance(k)); };
  const auto tail = static_cast<std::int64_t>(plan.tailFrames);

  SeparatedSweep result;
  const auto searchFrom = -static_cast<std::int64_t>(std::floor(lead(1)));
  std::int64_t peak = 0;
  for (std::int64_t t = searchFrom; t < tail; ++t) {
    if (std::abs(at(t)) > std::abs(at(peak))) peak = t;
  }
  result.peak = peak;

  std::array<Window, kHighestHarmonic> windows;
  for (int k = 1; k <= kHighestHarmonic; ++k) {
    Window& w = windows[static_cast<std::size_t>(k - 1)];
    w.onset = static_cast<double>(peak) - plan.HarmonicAdvance(k);
    w.start = w.onset - lead(k);
    if (k == 1) {
      w.end = std::max(static_cast<double>(tail), w.onset + 2.0 * lead(1));
      w.fallFrom = w.end - std::min(lead(1), (w.end - w.onset) / 2.0);
    } else {
      const Window& later = windows[static_cast<std::size_t>(k - 2)];
      w.end = later.start;
      w.fallFrom = later.start - (later.onset - later.start);
    }
  }

  const Window& linear = windows[0];
  const std::int64_t first = std::min<std::int64_t>(0, static_cast<std::int64_t>(std::floor(linear.start)));
  const auto last = static_cast<std::int64_t>(std::ceil(linear.end));
  result.origin = static_cast<std::size_t>(-first);
  result.linear.reserve(static_cast<std::size_t>(last - first));
  for (std::int64_t t = first; t < last; ++t) result.linear.push_back(at(t));

  std::vector<MagnitudeSpectrum> spectra;
  for (const Window& w : windows) spectra.emplace_back(response, w, plan.sampleRate);
  for (const double hz : DistortionFrequencies(plan)) {
    DistortionPoint point;
    point.hz = hz;
    const double fundamental = spectra[0].At(hz);
    point.fundamentalDb = Db(fundamental);
    double power = 0.0;
    bool any = false;
    for (int k = 2; k <= kHighestHarmonic; ++k) {
      const double harmonicHz = k * hz;
      const Window& w = windows[static_cast<std::size_t>(k - 1)];
      const bool measurable = hz >= kLowestShare * plan.startHz && harmonicHz * kTopMargin <= plan.fadeOutStartHz &&
                              harmonicHz * w.Length() >= kPeriodsInWindow * plan.sampleRate && fundamental > 0.0;
      if (!measurable) continue;
      const double level = spectra[static_cast<std::size_t>(k - 1)].At(harmonicHz);
      point.harmonicDb[static_cast<std::size_t>(k - 2)] = Db(level / fundamental);
      power += level * level;
      any = true;
    }
    if (any) point.thd = std::sqrt(power) / fundamental;
    result.distortion.push_back(point);
  }
  return result;
}

}  // namespace quarvel::analysis::sweep
