#pragma once
// The cumulative spectral decay of a window of a response: slice after slice, the spectrum of
// the window's samples from a later start on, each slice with the same right-hand half-window
// at the window's end, so that only what is left of the response after each start is shown.
#include <cstddef>
#include <span>
#include <vector>

namespace quarvel::analysis {

struct WaterfallSettings {
  std::size_t start = 0;           // first sample of the window in the response
  std::size_t length = 0;          // samples of the window, and the transform size
  std::size_t slices = 40;         // ≥ 1
  double step_s = 0.0002;          // start of each slice after the one before, > 0
  double right_taper_fraction = 0.25;  // of the window's length, a half Hann at its end, 0 … 1
};

struct WaterfallSlice {
  double start_s;                 // after the window's start
  std::vector<double> level_db;   // one value a bin, DC to Nyquist, re the first slice's largest
};

// Slices front (the window's start) to back. Throws std::invalid_argument, naming the value,
// for a window outside the response, no slices, a step of zero or below, or slices that start
// past the window's end.
std::vector<WaterfallSlice> Waterfall(std::span<const double> response, double rate_hz,
                                      const WaterfallSettings& settings);

}  // namespace quarvel::analysis
