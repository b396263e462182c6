#pragma once
// Forward and inverse discrete Fourier transforms of any size through FFTW 3. The plans of a
// size are made once, on first use, and kept for the program's life; each transform object owns
// its own working arrays, so objects of one size may run on different threads at once.
#include <complex>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace quarvel::analysis {

using Complex = std::complex<double>;

// A real transform of n points: n samples to the n/2 + 1 bins from DC to Nyquist.
class RealTransform {
 public:
  explicit RealTransform(std::size_t n);  // n ≥ 1
  ~RealTransform();
  RealTransform(RealTransform&&) noexcept;
  RealTransform& operator=(RealTransform&&) noexcept;

  std::size_t Size() const { return n_; }
  std::size_t Bins() const { return n_ / 2 + 1; }

  // X[k] = Σ x[t]·e^(−2πi·k·t/n), unscaled. x shorter than n is padded with zeros, longer is
  // refused (std::invalid_argument); out must hold Bins() values.
  void Forward(std::span<const double> x, std::span<Complex> out);
  // x[t] = (1/n)·Σ X[k]·e^(+2πi·k·t/n) over the whole Hermitian spectrum, so that
  // Inverse(Forward(x)) gives x back. The imaginary parts at DC and Nyquist are ignored.
  // bins must hold Bins() values and out Size().
  void Inverse(std::span<const Complex> bins, std::span<double> out);

  std::vector<Complex> Forward(std::span<const double> x);
  std::vector<double> Inverse(std::span<const Complex> bins);

 private:
  struct Buffers;
  std::size_t n_;
  std::unique_ptr<Buffers> buffers_;
};

// A complex transform of n points, the same conventions as RealTransform.
class ComplexTransform {
 public:
  explicit ComplexTransform(std::size_t n);  // n ≥ 1
  ~ComplexTransform();
  ComplexTransform(ComplexTransform&&) noexcept;
  ComplexTransform& operator=(ComplexTransform&&) noexcept;

  std::size_t Size() const { return n_; }

  // in shorter than n is padded with zeros, longer is refused; out must hold Size() values.
  void Forward(std::span<const Complex> in, std::span<Complex> out);
  void Inverse(std::span<const Complex> in, std::span<Complex> out);  // scaled by 1/n

 private:
  struct Buffers;
  std::size_t n_;
  std::unique_ptr<Buffers> buffers_;
};

// The smallest even size ≥ n whose only prime factors are 2, 3, 5 and 7: sizes FFTW's real
// transforms are fast at (an odd size of small factors takes two or three times as long).
std::size_t FastTransformSize(std::size_t n);

}  // namespace quarvel::analysis
