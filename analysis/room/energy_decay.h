#pragma once
// The energy decay of a response from its onset, with the noise floor handled after Lundeby,
// Vigran, Bietz and Vorländer (Acustica 81, 1995): the noise level and the point where the decay
// meets it are found by iteration; the backward (Schroeder) integral stops at that point and adds
// the energy the decay line would have had after it.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarvel::analysis {

// Where a response starts, as ISO 3382-1 places it: the first sample whose square comes within
// 20 dB of the largest. Empty for a silent response.
std::optional<std::size_t> OnsetOf(std::span<const double> response);

class EnergyDecay {
 public:
  // `response` from its onset on; rate in Hz. Throws std::invalid_argument with the reason when
  // there is no decay above the noise to integrate (silent, rising, or too short).
  EnergyDecay(std::span<const double> response, double rate_hz);

  double Rate() const { return rate_hz_; }
  // Samples from the onset to the point where the decay meets the noise.
  std::size_t Truncation() const { return backward_.size(); }
  // The level of the squared response's largest 10 ms mean over the noise floor, in dB; the
  // range a fit may use.
  double PeakToNoiseDb() const { return peak_to_noise_db_; }

  // The backward integral in dB re its value at the onset, one value a sample up to Truncation().
  std::vector<double> SchroederDb() const;
  // The same at one sample, n < Truncation().
  double SchroederDbAt(std::size_t n) const;
  // Σ of the squared response from t on (seconds after the onset), the tail beyond the
  // truncation taken from the decay line.
  double EnergyFrom(double t_s) const;
  double EnergyFromSample(std::size_t n) const;
  double TotalEnergy() const { return EnergyFrom(0); }
  // Σ t·h²(t) over the whole decay, the tail included; seconds times energy.
  double FirstMoment() const { return first_moment_; }

 private:
  double rate_hz_;
  std::vector<double> backward_;  // Σ h² from each sample on, up to the truncation, tail included
  double tail_level_ = 0;       // h² per sample at the truncation, from the decay line
  double tail_decay_ = 0;       // of the tail, per second (h² ∝ e^(−decay·t)); 0: no tail
  double peak_to_noise_db_ = 0;
  double first_moment_ = 0;
};

}  // namespace quarvel::analysis
