#include "analysis/room/energy_decay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace quarvel::analysis {
namespace {

constexpr double kFirstIntervalS = 0.010;
constexpr int kIterations = 5;
constexpr double kIntervalsPer10Db = 5;

double Db(double power) { return 10 * std::log10(power); }

struct Line {
  double intercept_db;  // at t = 0
  double slope_db_per_s;
  double TimeAt(double level_db) const { return (level_db - intercept_db) / slope_db_per_s; }
};

// The squared response averaged over intervals of `interval` samples: level and centre time.
struct Levels {
  std::vector<double> db;
  std::vector<double> t_s;
};

// From running sums of h² (sums[n] = Σ of the first n): every mean is one subtraction.
Levels LevelsOf(const std::vector<double>& sums, std::size_t interval, double rate_hz) {
  Levels levels;
  for (std::size_t start = 0; start + interval < sums.size(); start += interval) {
    const double mean = (sums[start + interval] - sums[start]) / static_cast<double>(interval);
    levels.db.push_back(mean > 0 ? Db(mean) : -std::numeric_limits<double>::infinity());
    levels.t_s.push_back((static_cast<double>(start) + static_cast<double>(interval) / 2) / rate_hz);
  }
  return levels;
}

// Least squares through the intervals from the first at or below `upper_db` (or the loudest, if
// later) up to the last before the level first drops below `lower_db`.
std::optional<Line> FitBetween(const Levels& levels, double upper_db, double lower_db) {
  const auto loudest = std::max_element(levels.db.begin(), levels.db.end()) - levels.db.begin();
  std::size_t first = static_cast<std::size_t>(loudest);
  while (first < levels.db.size() && levels.db[first] > upper_db) ++first;
  std::size_t end = first;
  while (end < levels.db.size() && levels.db[end] >= lower_db) ++end;
  if (end - first < 2) return std::nullopt;
  double st = 0, sl = 0, stt = 0, stl = 0;
  const double n = static_cast<double>(end - first);
  for (std::size_t k = first; k < end; ++k) {
    st += levels.t_s[k];
    sl += levels.db[k];
    stt += levels.t_s[k] * levels.t_s[k];
    stl += levels.t_s[k] * levels.db[k];
  }
  const double slope = (n * stl - st * sl) / (n * stt - st * st);
  if (!(slope < 0)) return std::nullopt;
  return Line{(sl - slope * st) / n, slope};
}

// Σ over n ≥ offset of level·e^(−decay·n), as an integral: the tail is long and smooth.
double TailEnergy(double level, double decay_per_sample, double offset_samples) {
  return level * std::exp(-decay_per_sample * offset_samples) / decay_per_sample;
}

double MeanFrom(const std::vector<double>& sums, std::size_t start) {
  return (sums.back() - sums[start]) / static_cast<double>(sums.size() - 1 - start);
}

}  // namespace

std::optional<std::size_t> OnsetOf(std::span<const double> response) {
  double peak = 0;
  for (double x : response) peak = std::max(peak, x * x);
  if (peak == 0) return std::nullopt;
  for (std::size_t n = 0; n < response.size(); ++n) {
    if (response[n] * response[n] >= peak / 100) return n;
  }
  return std::nullopt;
}

EnergyDecay::EnergyDecay(std::span<const double> response, double rate_hz) : rate_hz_(rate_hz) {
  const std::size_t size = response.size();
  std::size_t interval = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kFirstIntervalS * rate_hz)));
  if (size < 10 * interval) throw std::invalid_argument("too short for a decay");
  // sums[n]: Σ h² of the first n samples; every mean below is one subtraction.
  std::vector<double> sums(size + 1);
  for (std::size_t n = 0; n < size; ++n) sums[n + 1] = sums[n] + response[n] * response[n];
  if (sums.back() == 0) throw std::invalid_argument("silent");
  // The last tenth of the response is taken for noise to begin with.
  const std::size_t last_tenth = size - size / 10;
  double noise = MeanFrom(sums, last_tenth);
  Levels levels = LevelsOf(sums, interval, rate_hz);
  const double loudest_db = *std::max_element(levels.db.begin(), levels.db.end());
  double noise_db = noise > 0 ? Db(noise) : loudest_db - 200;
  std::optional<Line> line = FitBetween(levels, loudest_db, noise_db + 10);
  if (!line) throw std::invalid_argument("no decay above the noise");
  const double length_s = static_cast<double>(size) / rate_hz;
  double crossing_s = std::min(line->TimeAt(noise_db), length_s);

  for (int round = 0; round < kIterations; ++round) {
    interval = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::lround(-10 / line->slope_db_per_s / kIntervalsPer10Db * rate_hz)));
    levels = LevelsOf(sums, interval, rate_hz);
    if (levels.db.size() < 2) break;
    // Noise from 10 dB of decay past the crossing, but from at least the last tenth.
    const double noise_from_s = crossing_s - 10 / line->slope_db_per_s;
    const auto noise_from = std::min(last_tenth, static_cast<std::size_t>(std::max(0.0, noise_from_s) * rate_hz));
    noise = MeanFrom(sums, noise_from);
    noise_db = noise > 0 ? Db(noise) : loudest_db - 200;
    const std::optional<Line> late = FitBetween(levels, noise_db + 25, noise_db + 5);
    // A late range that a narrow band's beating holds level gives a line that never meets the
    // noise within the response, and a tail far longer than the decay: the line before stands.
    if (!late || !(late->TimeAt(noise_db) < length_s)) break;
    line = late;
    const double next_s = std::min(line->TimeAt(noise_db), length_s);
    const bool settled = std::abs(next_s - crossing_s) < static_cast<double>(interval) / rate_hz;
    crossing_s = next_s;
    if (settled) break;
  }

  const auto truncation = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(0.0, crossing_s) * rate_hz),
                                                  1, size);
  tail_decay_ = -line->slope_db_per_s * std::log(10.0) / 10;
  tail_level_ = std::pow(10.0, (line->intercept_db + line->slope_db_per_s * crossing_s) / 10);
  peak_to_noise_db_ = loudest_db - noise_db;
  const double tail = TailEnergy(tail_level_, tail_decay_ / rate_hz_, 0);
  for (std::size_t n = 0; n < truncation; ++n) first_moment_ += static_cast<double>(n) / rate_hz * response[n] * response[n];
  // ∫ (T + τ)·L·e^(−aτ) dτ over τ ≥ 0, L the tail's level a sample.
  const double t_truncation = static_cast<double>(truncation) / rate_hz;
  first_moment_ += tail_level_ * rate_hz * (t_truncation / tail_decay_ + 1 / (tail_decay_ * tail_decay_));
  // The running sums become the backward integral in place.
  const double through_truncation = sums[truncation];
  sums.resize(truncation);
  for (double& sum : sums) sum = through_truncation - sum + tail;
  backward_ = std::move(sums);
}

double EnergyDecay::EnergyFrom(double t_s) const {
  return EnergyFromSample(static_cast<std::size_t>(std::max(0.0, std::round(t_s * rate_hz_))));
}

double EnergyDecay::EnergyFromSample(std::size_t start) const {
  const double per_sample = tail_decay_ / rate_hz_;
  if (start >= backward_.size()) {
    return TailEnergy(tail_level_, per_sample, static_cast<double>(start - backward_.size()));
  }
  return backward_[start];
}

double EnergyDecay::SchroederDbAt(std::size_t n) const { return Db(backward_[n] / backward_.front()); }

std::vector<double> EnergyDecay::SchroederDb() const {
  std::vector<double> curve(backward_.size());
  for (std::size_t n = 0; n < curve.size(); ++n) curve[n] = SchroederDbAt(n);
  return curve;
}

}  // namespace quarvel::analysis
