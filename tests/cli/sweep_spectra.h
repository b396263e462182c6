#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quarvel::testing {

struct FloatWav {
  int rate = 0;
  std::uint32_t origin = 0;
  std::vector<double> samples;
  std::string comment;  // LIST/INFO "ICMT"
};

// Read with libsndfile: the samples, the cue point of the time origin and the comment.
FloatWav ReadWav(const std::filesystem::path& path);

// |DFT| of n samples from `from` on, by FFTW; bin k is at k·rate/n.
std::vector<double> Magnitudes(const std::vector<double>& x, std::size_t from, std::size_t n);

double Db(double ratio);

// The largest |dB| of a wire's response in the MLS's units at `levelDb`, read whole, from
// `fromHz` to `toHz`.
double WireDeviation(const FloatWav& wav, double levelDb, double fromHz, double toHz);

// How far a sweep's response is from an MLS's of the same path, in |dB|, from `fromHz` to
// `toHz`: both as circular responses of one MLS period with time 0 first, so that what the
// sweep's response holds ahead of its origin counts too; in the MLS's units at `levelDb`
// (its amplitude rounded to a 16-bit sample).
struct Disagreement {
  double aboveMinus30Db = 0.0;  // where the response is above -30 dB
  double all = 0.0;
};
Disagreement SweepAgainstMls(const FloatWav& mls, const FloatWav& sweep, double levelDb, double fromHz, double toHz);

}  // namespace quarvel::testing
