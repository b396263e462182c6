#include "platform/simrig/fft_convolution.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <utility>

namespace quarvel::platform::simrig {

namespace {

using Complex = std::complex<double>;

// In-place radix-2 transform with e^(−2πi nk/M), M a power of two. The rig's own: the
// engine's FFT is one process-wide instance of at most 32768 points that the windows share.
void Transform(std::vector<Complex>& a) {
  const std::size_t m = a.size();
  for (std::size_t i = 1, j = 0; i < m; ++i) {
    std::size_t bit = m >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Each twiddle from its own angle, so that the error does not grow along a stage.
  std::vector<Complex> twiddle(m / 2);
  for (std::size_t k = 0; k < m / 2; ++k) {
    const long double angle = -2.0L * std::numbers::pi_v<long double> * static_cast<long double>(k) /
                              static_cast<long double>(m);
    twiddle[k] = Complex(static_cast<double>(std::cos(angle)), static_cast<double>(std::sin(angle)));
  }
  for (std::size_t half = 1; half < m; half *= 2) {
    const std::size_t step = m / (2 * half);
    for (std::size_t start = 0; start < m; start += 2 * half) {
      for (std::size_t k = 0; k < half; ++k) {
        const Complex t = twiddle[k * step] * a[start + k + half];
        a[start + k + half] = a[start + k] - t;
        a[start + k] += t;
      }
    }
  }
}

// The largest magnitude, or 1 for a silent signal.
double PeakOf(const std::vector<double>& values) {
  double peak = 0.0;
  for (double v : values) peak = std::max(peak, std::abs(v));
  return peak > 0.0 ? peak : 1.0;
}

}  // namespace

std::vector<double> ConvolveByFft(const std::vector<double>& h, const std::vector<double>& x) {
  const std::size_t length = h.size() + x.size() - 1;
  const std::size_t m = std::bit_ceil(length);
  // z = h + i·x: its transform Z gives H[k] = (Z[k] + conj Z[−k]) / 2 and
  // X[k] = (Z[k] − conj Z[−k]) / 2i, so H·X = (Z[k]² − (conj Z[−k])²) / 4i. Both are scaled
  // to a peak of 1 first: otherwise the larger one's rounding swamps the smaller one.
  const double hScale = PeakOf(h);
  const double xScale = PeakOf(x);
  std::vector<Complex> z(m);
  for (std::size_t n = 0; n < h.size(); ++n) z[n].real(h[n] / hScale);
  for (std::size_t n = 0; n < x.size(); ++n) z[n].imag(x[n] / xScale);
  Transform(z);
  std::vector<Complex> product(m);
  for (std::size_t k = 0; k < m; ++k) {
    const Complex mirror = std::conj(z[(m - k) & (m - 1)]);
    product[k] = std::conj((z[k] * z[k] - mirror * mirror) / Complex(0.0, 4.0));
  }
  // The inverse as the conjugate of the forward transform of the conjugate.
  Transform(product);
  std::vector<double> out(length);
  const double scale = hScale * xScale / static_cast<double>(m);
  for (std::size_t n = 0; n < length; ++n) out[n] = product[n].real() * scale;
  return out;
}

}  // namespace quarvel::platform::simrig
