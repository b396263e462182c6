#pragma once

#include <cstdint>
#include <span>

namespace quarvel::dsp {

// One spectrum bin; 16 bytes, in this order.
struct TComplexBin {
  double re = 0.0;
  double im = 0.0;
};

// One spectrum bin as magnitude (unscaled) and phase in radians; 16 bytes, in this order.
struct TMagPhaseBin {
  double magnitude = 0.0;
  double phase = 0.0;
};

constexpr int kMaxFftSize = 32768;

// Prepares the process-wide engine for `size` points (a power of two, 2 … 32768); later
// transforms use this size. A size above 32768 is fatal ("ILLEGAL FFT SIZE").
// UI thread only; not while a transform runs.
void PrepareFft(std::uint16_t size);

// The size of the last preparation (0 before the first).
int PreparedFftSize();

// Reads input[0 … N − 1], removes its mean, and writes the unscaled bins 0 … N/2 of the
// prepared size N: X[k] = Σ (x[n] − mean) e^(−2πi nk/N).
void FftComplex(std::span<const double> input, std::span<TComplexBin> output);
void FftMagPhase(std::span<const double> input, std::span<TMagPhaseBin> output);

// The system's two-argument arctangent in [−π, π]. Unlike atan2: (re < 0, im = 0) gives ±0
// and (0, 0) gives −π/2.
double PhaseAngle(double re, double im);

}  // namespace quarvel::dsp
