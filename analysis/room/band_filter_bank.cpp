/*
 * Filters a response into bands by weighting one stored spectrum and transforming it back for each
 * band asked for. The constructor does the shared work; Filtered overwrites the working arrays on
 * each call, so calls on one object must not overlap.
 */
#include "analysis/room/band_filter_bank.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace quarvel::analysis {
namespace {

// Five time constants of the narrowest band's filter: its ringing is 60 dB down by then.
std::size_t PaddingFor(const std::vector<Band>& bands, double rate_hz) {
  if (bands.empty()) return 0;
  // Bands run upwards with width proportional to centre, so the front one is narrowest. The 31.5
  // Hz octave is 22.3 Hz wide: 0.224 s, about 10 800 samples at 48 kHz.
  const double width_hz = bands.front().upper_hz - bands.front().lower_hz;
  return static_cast<std::size_t>(std::ceil(5.0 / width_hz * rate_hz));
}

}  // namespace

// Members initialise in declaration order, and each one here reads those before it: bands_ sets
// the padding, transform_ the spectrum.
BandFilterBank::BandFilterBank(std::span<const double> response, double rate_hz, BandSpacing spacing)
    : rate_hz_(rate_hz),
      length_(response.size()),
      bands_(BandsBelowNyquist(spacing, rate_hz)),
      transform_(FastTransformSize(response.size() + PaddingFor(bands_, rate_hz))),
      spectrum_(transform_.Forward(response)),
      band_spectrum_(spectrum_.size()),
      band_signal_(transform_.Size()) {}

std::vector<double> BandFilterBank::Filtered(std::size_t index) {
  if (index >= bands_.size()) throw std::out_of_range("no band " + std::to_string(index));
  // Clears the previous band's bins, as the loop writes only this band's range.
  std::fill(band_spectrum_.begin(), band_spectrum_.end(), Complex{});
  const double bin_hz = rate_hz_ / static_cast<double>(transform_.Size());
  const BandGain gain(bands_[index]);
  const auto first = static_cast<std::size_t>(gain.LowestHz() / bin_hz);
  const auto end = std::min(spectrum_.size(), static_cast<std::size_t>(gain.HighestHz() / bin_hz) + 1);
  for (std::size_t k = std::min(first, end); k < end; ++k) {
    band_spectrum_[k] = spectrum_[k] * gain(static_cast<double>(k) * bin_hz);
  }
  transform_.Inverse(band_spectrum_, band_signal_);
  return {band_signal_.begin(), band_signal_.begin() + static_cast<std::ptrdiff_t>(length_)};
}

}  // namespace quarvel::analysis
