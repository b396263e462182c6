#pragma once
// Fractional-octave smoothing of a transform's bins. At bin k (frequency f = k·Δf) the band
// holds every bin j whose frequency lies in [f·2^(−1/(2N)), f·2^(+1/(2N))]; the level is the
// power mean of |H|² over the band, the phase that of the complex mean of H.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/spectrum/fftw_transform.h"

namespace quarvel::analysis {

// 1/N octave with N one of 1, 2, 3, 6, 12, 24, 48, or the variable width.
struct OctaveFraction {
  int n = 0;              // 0 when variable
  bool variable = false;  // 1/48 below 100 Hz, 1/3 above 10 kHz, N log-interpolated between
};

// "1", "2", "3", "6", "12", "24", "48" or "var"; throws std::invalid_argument naming the text
// for anything else.
OctaveFraction ParseOctaveFraction(std::string_view text);
std::string OctaveFractionName(const OctaveFraction& fraction);  // "1/3 octave", "variable octave"

// N of the fraction at frequency f in Hz. Variable: N = 48·(3/48)^(log10(f/100)/2) between
// 100 Hz and 10 kHz, so that the width grows evenly on the log axis.
double BandsPerOctave(const OctaveFraction& fraction, double frequency);

// The band of every bin, made once for a fraction, a bin count and a bin width, with the
// working arrays of the smoothing: one object per thread.
class OctaveBands {
 public:
  OctaveBands(const OctaveFraction& fraction, std::size_t bins, double binWidthHz);
  // Every bin its own band: smoothing that leaves the bins as they are.
  static OctaveBands Single(std::size_t bins);

  std::size_t Bins() const { return first_.size(); }
  std::size_t First(std::size_t k) const { return first_[k]; }
  std::size_t Last(std::size_t k) const { return last_[k]; }  // inclusive

  // power[k] = mean of |H_j|² and mean[k] = mean of H_j over band k. All spans hold Bins()
  // values.
  void Smooth(std::span<const Complex> h, std::span<double> power, std::span<Complex> mean);

  // The group delay smoothed as the level: Re Σ conj(H_j)·G_j / Σ |H_j|² over band k, with G
  // the transform of n·h[n] (so that a single bin gives Re G/H, the sampled −dφ/dω), in
  // samples; 0 where the band holds no energy.
  void SmoothGroupDelay(std::span<const Complex> h, std::span<const Complex> g, std::span<double> delay);

 private:
  OctaveBands() = default;
  // Running sums as unevaluated pairs hi + lo (hi the rounded sum, lo its rounding errors), so
  // that a quiet band's sum beside loud ones keeps its digits.
  struct PrefixSums {
    std::vector<double> hi, lo;
    void Resize(std::size_t n);
    void Store(std::size_t j, double sumHi, double sumLo) {
      hi[j] = sumHi;
      lo[j] = sumLo;
    }
    double Band(std::size_t a, std::size_t b) const { return (hi[b] - hi[a]) + (lo[b] - lo[a]); }
  };

  std::vector<std::uint32_t> first_;
  std::vector<std::uint32_t> last_;
  std::vector<double> reciprocal_;  // 1 / the band's bin count
  PrefixSums a_, b_, c_;
};

}  // namespace quarvel::analysis
