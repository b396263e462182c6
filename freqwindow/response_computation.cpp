#include "freqwindow/response_computation.h"

#include <algorithm>
#include <cstddef>

#include "common/rounding.h"

namespace quarvel::freqwindow {
namespace {

// A window with nothing inside the frame gets the first bin of a whole frame, so that the
// display limits fitted to it stay usable; its bins are all 0 and nothing is drawn.
constexpr std::int32_t kEmptyWindowFirstBin = 2;

// frame[j] = samples[offset + j] where that sample index lies in begin … end − 1 (and in the
// samples), 0 everywhere else.
void FillFrame(std::span<double> frame, std::span<const double> samples, std::int64_t offset, std::int64_t begin,
               std::int64_t end) {
  std::fill(frame.begin(), frame.end(), 0.0);
  end = std::min<std::int64_t>(end, static_cast<std::int64_t>(samples.size()));
  const std::int64_t firstJ = std::max<std::int64_t>(0, begin - offset);
  const std::int64_t lastJ = std::min<std::int64_t>(static_cast<std::int64_t>(frame.size()), end - offset);
  for (std::int64_t j = firstJ; j < lastJ; ++j) {
    frame[static_cast<std::size_t>(j)] = samples[static_cast<std::size_t>(offset + j)];
  }
}

void ComputeLinear(TResponseData& doc) {
  const std::int32_t n = 2 * doc.HalfSize;
  const auto bins = static_cast<std::size_t>(doc.HalfSize) + 1;
  if (doc.LinRaw.empty()) {
    doc.LinCalData.assign(bins, {});
    doc.LinRaw.assign(bins, {});
    doc.LinDisplay.assign(bins, {});
  }
  if (std::int64_t{doc.WindowEnd} - doc.WindowStart > n) doc.WindowEnd = doc.WindowStart + n - 1;
  // The frame holds positions 1 … N only: window samples outside it are left out, and the
  // first bin follows from the part of the window inside it.
  const std::int64_t first = std::max<std::int64_t>(doc.WindowStart, 1);
  const std::int64_t end = std::min<std::int64_t>(doc.WindowEnd, std::int64_t{n} + 1);
  const std::int64_t length = end - first;
  const auto frame = std::span<double>(doc.WorkFrame).first(static_cast<std::size_t>(n));
  // Position p is sample index p − 1; the window keeps its place in the frame.
  FillFrame(frame, doc.Samples, 0, first - 1, end - 1);
  const long double periods = static_cast<long double>(n) / static_cast<long double>(std::max<std::int64_t>(length, 1));
  doc.FirstBin = length > 0 ? static_cast<std::int32_t>(common::RoundHalfEven(periods)) + 1 : kEmptyWindowFirstBin;
  doc.FirstBinNoCal = doc.FirstBin;
  // The window transforms at its own N even when the FFT size setting has changed since.
  if (dsp::PreparedFftSize() != n) dsp::PrepareFft(static_cast<std::uint16_t>(n));
  dsp::FftMagPhase(frame, doc.LinRaw);
}

void ComputeSmooth(TResponseData& doc, std::uint32_t sampleRate) {
  if (doc.SmoothRaw.empty()) {
    doc.SmoothDisplay.assign(kSmoothArrayPoints, {});
    doc.SmoothCalData.assign(kSmoothArrayPoints, {});
    doc.SmoothRaw.assign(kSmoothArrayPoints, {});
  }
  // The analysis reads 32768 samples whatever size the document was created with.
  if (doc.WorkFrame.size() < static_cast<std::size_t>(kSmoothFrameSize)) doc.WorkFrame.resize(kSmoothFrameSize);
  const auto frame = std::span<double>(doc.WorkFrame).first(kSmoothFrameSize);
  // Sample indices WindowStart … 32767 lead the frame; the tail they leave is zero-filled at
  // every computation, so no earlier response shows through.
  FillFrame(frame, doc.Samples, doc.WindowStart, 0, kSmoothFrameSize);
  dsp::MultiResAnalysis(frame, doc.SmoothRaw, sampleRate);
  doc.FirstBin = kSmoothFirstBin;
  doc.FirstBinNoCal = kSmoothFirstBin;
}

}  // namespace

TComputeOutcome ComputeResponse(TResponseData& doc, const TAnalysisWindow& window, std::uint32_t sampleRate) {
  doc.Samples = window.Samples;
  doc.WindowStart = window.CutLeft;
  doc.WindowEnd = window.CutRight;
  // The mode is fixed by the first computation; the arrays of the other mode never exist.
  if (!doc.Computed) doc.Mode = window.SmoothAnalysis ? TAnalysisMode::amSmooth : TAnalysisMode::amLinear;
  if (doc.Mode == TAnalysisMode::amLinear) {
    ComputeLinear(doc);
  } else {
    ComputeSmooth(doc, sampleRate);
  }
  // A calibration in use keeps its own first bin across measurements.
  SettleFirstBin(doc);
  return doc.Computed ? TComputeOutcome::coRepeat : TComputeOutcome::coFirst;
}

}  // namespace quarvel::freqwindow
