#pragma once
// A response split into octave or third-octave bands with zero phase: one forward transform of
// the response, then, per band, its spectrum times the band's gain and one inverse transform.
#include <cstddef>
#include <span>
#include <vector>

#include "analysis/room/octave_bands.h"
#include "analysis/spectrum/fftw_transform.h"

namespace quarvel::analysis {

class BandFilterBank {
 public:
  // The response is padded with zeros by the ringing time of the narrowest band the rate holds,
  // so that the filters' ringing before the onset and after the end does not wrap onto the data.
  BandFilterBank(std::span<const double> response, double rate_hz, BandSpacing spacing);

  const std::vector<Band>& Bands() const { return bands_; }
  // The response through band `index` of Bands(), as long as the response.
  std::vector<double> Filtered(std::size_t index);

 private:
  double rate_hz_;
  std::size_t length_;
  std::vector<Band> bands_;
  RealTransform transform_;
  std::vector<Complex> spectrum_;
  std::vector<Complex> band_spectrum_;  // working arrays, kept from band to band
  std::vector<double> band_signal_;
};

}  // namespace quarvel::analysis
