#include "dsp/multires.h"

#include <cassert>

#include "common/fatal.h"
#include "dsp/fft.h"
#include "dsp/fft_memory.h"

namespace quarvel::dsp {
namespace {

constexpr int kSmallestSize = 128;
constexpr int kSizeLimit = 44000;  // admits 128 … 32768
constexpr int kFirstBin = 32;      // each size gives bins 32 … 63: one octave
constexpr int kLastBin = 63;
constexpr int kLowestBin = 26;     // the 32768-point transform also gives bins 26 … 31
constexpr double kEndMarker = 25000.0;

TFreqPoint PointOf(const TComplexBin& bin, int b, int size, std::uint32_t rate) {
  const std::int32_t rateTimesBin = std::int32_t(rate) * b;
  const double frequency = static_cast<double>(static_cast<long double>(rateTimesBin) / size);
  return {frequency, Magnitude(bin.re, bin.im), PhaseAngle(bin.re, bin.im)};
}

}  // namespace

void MultiResAnalysis(std::span<const double> input, std::span<TFreqPoint> output, std::uint32_t rate) {
  assert(input.size() >= std::size_t(kMaxFftSize) && output.size() >= std::size_t(kMultiResPoints));
  // Only bins 0 … 32768/2 of a transform are ever written.
  const auto scratch = AllocateFftMemory<TComplexBin>(kMaxFftSize / 2 + 1);
  // Without scratch nothing is computed: the caller's points and the engine stay as they were.
  if (!scratch) {
    common::ReportNotice({"Memory allocation failed", "FFT Preparation", common::MessageIcon::None});
    return;
  }
  const std::span<TComplexBin> bins(scratch.get(), kMaxFftSize / 2 + 1);
  output[kMultiResPoints - 1] = {kEndMarker, 0.0, 0.0};
  int i = kMultiResPoints - 2;
  int size = kSmallestSize;
  for (; size <= kSizeLimit; size *= 2) {
    PrepareFft(static_cast<std::uint16_t>(size));
    FftComplex(input, bins);
    for (int b = kLastBin; b >= kFirstBin; --b) output[std::size_t(i--)] = PointOf(bins[std::size_t(b)], b, size, rate);
  }
  size /= 2;
  for (int b = kFirstBin - 1; b >= kLowestBin; --b) output[std::size_t(i--)] = PointOf(bins[std::size_t(b)], b, size, rate);
}

}  // namespace quarvel::dsp
