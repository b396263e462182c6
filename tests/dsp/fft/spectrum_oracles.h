#pragma once

#include <complex>
#include <span>
#include <vector>

namespace quarvel::testing {

// x[0 … n − 1] with their mean (summed in long double) removed, each rounded to a double.
std::vector<double> WithoutMean(std::span<const double> x);

// Bins 0 … N/2 of the DFT of x[0 … N − 1] after removing the mean: FFTW's real transform.
std::vector<std::complex<double>> FftwBins(std::span<const double> x);

// The same by the direct sum in long double, for small N.
std::vector<std::complex<double>> NaiveDftBins(std::span<const double> x);

// sqrt(Σ|got − want|² / Σ|want|²) over the bins both hold.
double RelativeRmsError(std::span<const std::complex<double>> got, std::span<const std::complex<double>> want);

// Uniform values in [−1, 1) from a fixed seed.
std::vector<double> RandomSignal(std::size_t count, unsigned seed);

}  // namespace quarvel::testing
