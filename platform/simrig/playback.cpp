#include "platform/simrig/playback.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/simrig/fft_convolution.h"
#include "platform/simrig/nonlinearity.h"

namespace quarvel::platform::simrig {

namespace {

// Multiply-adds of the direct sum that take as long as one point of one stage of the
// transform convolution (measured: about 40 on x86-64).
constexpr double kDirectToTransformCost = 40.0;
constexpr double kFullScale = 32768.0;

}  // namespace

std::vector<double> Convolve(const std::vector<double>& h, const std::vector<double>& x) {
  if (h.empty() || x.empty()) return {};
  // The direct sum is exact wherever the doubles are (dyadic taps) and quicker for short
  // filters; the transform takes over where it is quicker, so that a 2^20-tap filter at the
  // largest MLS size takes under a second instead of minutes.
  const double direct = static_cast<double>(h.size()) * static_cast<double>(x.size());
  const double points = static_cast<double>(std::bit_ceil(h.size() + x.size() - 1));
  if (direct > kDirectToTransformCost * points * std::log2(points)) return ConvolveByFft(h, x);
  std::vector<double> out(h.size() + x.size() - 1, 0.0);
  // Tap by tap, so that the inner loop runs over contiguous samples.
  for (std::size_t k = 0; k < h.size(); ++k) {
    const double tap = h[k];
    if (tap == 0.0) continue;
    double* y = out.data() + k;
    for (std::size_t n = 0; n < x.size(); ++n) y[n] += tap * x[n];
  }
  return out;
}

Playback::Playback(const DutFilter& filter, std::vector<std::int16_t> samples, std::uint32_t plays,
                   const std::vector<double>& nonlinear)
    : samples_(std::move(samples)),
      plays_(std::max<std::uint32_t>(plays, 1)),
      delay_(filter.delay),
      length_(static_cast<std::int64_t>(samples_.size()) * plays_),
      taps_(static_cast<std::int64_t>(filter.taps.size())),
      end_(length_ + delay_ + taps_ - 1) {
  const auto size = static_cast<std::int64_t>(samples_.size());
  const auto periodic = [&](std::int64_t from, std::int64_t count) {
    std::vector<double> x(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
      const double sample = samples_[static_cast<std::size_t>((from + i) % size)];
      x[static_cast<std::size_t>(i)] =
          nonlinear.empty() ? sample : kFullScale * ApplyNonlinearity(nonlinear, sample / kFullScale);
    }
    return x;
  };
  if (size == 0) {
    end_ = 0;
    return;
  }
  if (length_ <= size + taps_ - 1) {
    head_ = Convolve(filter.taps, periodic(0, length_));
    return;
  }
  // Time n of the loop in taps − 1 … length − 1 sees a full filter of periodic input.
  head_ = Convolve(filter.taps, periodic(0, size + taps_ - 1));
  period_.resize(static_cast<std::size_t>(size));
  for (std::int64_t n = taps_ - 1; n < size + taps_ - 1; ++n) {
    period_[static_cast<std::size_t>(n % size)] = head_[static_cast<std::size_t>(n)];
  }
  head_.resize(static_cast<std::size_t>(taps_ - 1));
  if (taps_ > 1) {
    tail_ = Convolve(filter.taps, periodic(length_ - (taps_ - 1), taps_ - 1));
    tail_.erase(tail_.begin(), tail_.begin() + (taps_ - 1));
  }
}

double Playback::Played(std::int64_t n) const {
  if (n < 0 || n >= length_) return 0.0;
  return samples_[static_cast<std::size_t>(n % static_cast<std::int64_t>(samples_.size()))];
}

double Playback::Response(std::int64_t n) const {
  const std::int64_t m = n - delay_;
  if (m < 0 || m >= end_ - delay_) return 0.0;
  if (period_.empty()) return head_[static_cast<std::size_t>(m)];
  if (m < taps_ - 1) return head_[static_cast<std::size_t>(m)];
  if (m < length_) return period_[static_cast<std::size_t>(m % static_cast<std::int64_t>(period_.size()))];
  return tail_[static_cast<std::size_t>(m - length_)];
}

}  // namespace quarvel::platform::simrig
