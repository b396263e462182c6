#pragma once
// Alternative time views of an impulse response: the step response and the energy-time
// curve.
#include <span>
#include <vector>

namespace quarvel::analysis {

// s[t] = Σ h[0 … t].
std::vector<double> StepResponse(std::span<const double> h);

// |h[t] + i·Ĥh[t]|, the magnitude of the analytic signal (Ĥ the Hilbert transform over the
// record as one period).
std::vector<double> HilbertEnvelope(std::span<const double> h);

// The ETC: 20·log10 of the envelope re `reference`, at least `floorDb`.
std::vector<double> EnergyTimeCurveDb(std::span<const double> h, double reference, double floorDb);

}  // namespace quarvel::analysis
