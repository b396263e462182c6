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
// transforms use this size. Any other size is fatal ("ILLEGAL FFT SIZE") and leaves the
// engine as it was. When the tables cannot be allocated the user is told ("Memory
// allocation failed"), the size is taken and transforms give zero bins until a later
// preparation succeeds. UI thread only; not while a transform runs.
void PrepareFft(std::uint16_t size);

// The size of the last preparation (0 before the first).
int PreparedFftSize();

// Reads input[0 … N − 1], removes its mean, and writes the unscaled bins 0 … N/2 of the
// prepared size N: X[k] = Σ (x[n] − mean) e^(−2πi nk/N). `input` must hold at least N
// values and `output` at least N/2 + 1 bins; nothing beyond is read or written.
// No allocation, no trigonometry. UI thread only.
void FftComplex(std::span<const double> input, std::span<TComplexBin> output);
// The same bins as magnitude sqrt(re² + im²) and PhaseAngle(re, im).
void FftMagPhase(std::span<const double> input, std::span<TMagPhaseBin> output);

// The system's two-argument arctangent in [−π, π]. Unlike atan2: (re < 0, im = 0) gives ±0
// and (0, 0) gives −π/2.
double PhaseAngle(double re, double im);

// sqrt(re² + im²) in extended precision, rounded once.
double Magnitude(double re, double im);

// Read access to the engine state, for checks of the table layout.
struct FftEngineView {
  int size = 0;                    // N; 0 before the first preparation
  std::uint8_t lastStage = 0;      // M = log2 N − 1; the transform has M + 1 stages
  std::span<const double> cosine;  // N entries; empty after a failed allocation
  std::span<const double> sine;
};
FftEngineView InspectFftEngine();

}  // namespace quarvel::dsp
