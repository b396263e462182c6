#include "freqwindow/response_computation.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "analysis/response/frequency_dependent_window.h"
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

// Frame indices begin … end − 1 hold the response's samples begin + offset … end − 1 + offset.
struct FrameData {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  std::int64_t offset = 0;
};

// A linear window is no longer than N − 1 past its start.
std::int32_t KeptWindowEnd(std::int32_t windowStart, std::int32_t windowEnd, std::int32_t n) {
  return std::int64_t{windowEnd} - windowStart > n ? windowStart + n - 1 : windowEnd;
}

// Only as far as the response has samples.
FrameData WithinSamples(FrameData data, std::size_t samples) {
  data.end = std::min<std::int64_t>(data.end, static_cast<std::int64_t>(samples));
  return data;
}

// The linear frame: positions WindowStart … WindowEnd − 1, kept inside 1 … N, in their place.
FrameData LinearData(std::int32_t windowStart, std::int32_t windowEnd, std::int32_t n) {
  const std::int64_t first = std::max<std::int64_t>(windowStart, 1);
  const std::int64_t end = std::min<std::int64_t>(windowEnd, std::int64_t{n} + 1);
  return {first - 1, end - 1, 0};
}

// The smooth frame: sample indices WindowStart … 32767 of the response lead it.
FrameData SmoothData(std::int32_t windowStart, std::size_t samples) {
  const std::int64_t last = std::min<std::int64_t>(kSmoothFrameSize, static_cast<std::int64_t>(samples));
  return {0, std::max<std::int64_t>(0, last - windowStart), windowStart};
}

FrameData DataOf(const TAnalysisWindow& window, std::int32_t fftSize) {
  if (window.SmoothAnalysis) return SmoothData(window.CutLeft, window.Samples.size());
  const std::int32_t end = KeptWindowEnd(window.CutLeft, window.CutRight, fftSize);
  return WithinSamples(LinearData(window.CutLeft, end, fftSize), window.Samples.size());
}

// The shaped window in frame indices when it fits the frame's data; the problem otherwise.
std::optional<TResponseData::TAppliedWindow> FittingWindow(const TAnalysisWindow& window, const FrameData& data,
                                                           double rate, std::string* problem) {
  if (!window.Shaped) return std::nullopt;
  try {
    // Checked in the response's own indices, so that the message names its times.
    analysis::ImpulseWindowCurve(*window.Shaped, rate, window.ShapedReference, 0,
                                 static_cast<std::size_t>(std::max<std::int64_t>(0, data.begin + data.offset)),
                                 static_cast<std::size_t>(std::max<std::int64_t>(0, data.end + data.offset)));
  } catch (const std::invalid_argument& bad) {
    if (problem != nullptr) *problem = bad.what();
    return std::nullopt;
  }
  return TResponseData::TAppliedWindow{*window.Shaped, window.ShapedReference - static_cast<double>(data.offset),
                                       window.ShapedCycles};
}

std::vector<double> WindowedFrame(std::span<const double> frame, const TResponseData::TAppliedWindow& applied,
                                  double rate, const FrameData& data) {
  std::vector<double> windowed(frame.begin(), frame.end());
  analysis::ApplyImpulseWindow(applied.window, rate, applied.reference, windowed, static_cast<std::size_t>(data.begin),
                               static_cast<std::size_t>(data.end));
  return windowed;
}

// The bins of the frequency-dependent windowing as FftMagPhase gives them: without the mean,
// which only bin 0 holds.
void FrequencyDependentMagPhase(std::span<const double> frame, const TResponseData::TAppliedWindow& applied,
                                double rate, const FrameData& data, std::span<dsp::TMagPhaseBin> out) {
  std::vector<analysis::Complex> bins =
      analysis::FrequencyDependentTransform(frame, frame.size(), rate, applied.reference, applied.window,
                                            *applied.cycles, static_cast<std::size_t>(data.begin),
                                            static_cast<std::size_t>(data.end));
  bins[0] = 0.0;
  for (std::size_t k = 0; k < bins.size(); ++k) {
    out[k] = {dsp::Magnitude(bins[k].real(), bins[k].imag()), dsp::PhaseAngle(bins[k].real(), bins[k].imag())};
  }
}

void ComputeLinear(TResponseData& doc, const TAnalysisWindow& window, std::uint32_t sampleRate) {
  const std::int32_t n = 2 * doc.HalfSize;
  const auto bins = static_cast<std::size_t>(doc.HalfSize) + 1;
  if (doc.LinRaw.empty()) {
    doc.LinCalData.assign(bins, {});
    doc.LinRaw.assign(bins, {});
    doc.LinDisplay.assign(bins, {});
  }
  doc.WindowEnd = KeptWindowEnd(doc.WindowStart, doc.WindowEnd, n);
  // The frame holds positions 1 … N only: window samples outside it are left out, and the
  // first bin follows from the part of the window inside it.
  const FrameData framed = LinearData(doc.WindowStart, doc.WindowEnd, n);
  const std::int64_t length = framed.end - framed.begin;
  const auto frame = std::span<double>(doc.WorkFrame).first(static_cast<std::size_t>(n));
  // Position p is sample index p − 1; the window keeps its place in the frame.
  FillFrame(frame, doc.Samples, 0, framed.begin, framed.end);
  const FrameData data = WithinSamples(framed, doc.Samples.size());
  doc.AppliedWindow = FittingWindow(window, data, sampleRate, nullptr);
  const long double periods = static_cast<long double>(n) / static_cast<long double>(std::max<std::int64_t>(length, 1));
  doc.FirstBin = length > 0 ? static_cast<std::int32_t>(common::RoundHalfEven(periods)) + 1 : kEmptyWindowFirstBin;
  doc.FirstBinNoCal = doc.FirstBin;
  if (doc.AppliedWindow && doc.AppliedWindow->cycles) {
    return FrequencyDependentMagPhase(frame, *doc.AppliedWindow, sampleRate, data, doc.LinRaw);
  }
  // The window transforms at its own N even when the FFT size setting has changed since.
  if (dsp::PreparedFftSize() != n) dsp::PrepareFft(static_cast<std::uint16_t>(n));
  if (!doc.AppliedWindow) return dsp::FftMagPhase(frame, doc.LinRaw);
  dsp::FftMagPhase(WindowedFrame(frame, *doc.AppliedWindow, sampleRate, data), doc.LinRaw);
}

void ComputeSmooth(TResponseData& doc, const TAnalysisWindow& window, std::uint32_t sampleRate) {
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
  const FrameData data = SmoothData(doc.WindowStart, doc.Samples.size());
  doc.AppliedWindow = FittingWindow(window, data, sampleRate, nullptr);
  // Frequency-dependent windowing needs a transform per bin; the multi-resolution analysis
  // already shortens its frame with frequency, to 32 … 63 periods.
  if (doc.AppliedWindow) doc.AppliedWindow->cycles.reset();
  if (!doc.AppliedWindow) {
    dsp::MultiResAnalysis(frame, doc.SmoothRaw, sampleRate);
  } else {
    dsp::MultiResAnalysis(WindowedFrame(frame, *doc.AppliedWindow, sampleRate, data), doc.SmoothRaw, sampleRate);
  }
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
    ComputeLinear(doc, window, sampleRate);
  } else {
    ComputeSmooth(doc, window, sampleRate);
  }
  // A calibration in use keeps its own first bin across measurements.
  SettleFirstBin(doc);
  return doc.Computed ? TComputeOutcome::coRepeat : TComputeOutcome::coFirst;
}

std::string ShapedWindowProblem(const TAnalysisWindow& window, std::int32_t fftSize, std::uint32_t sampleRate) {
  std::string problem;
  FittingWindow(window, DataOf(window, fftSize), sampleRate, &problem);
  return problem;
}

}  // namespace quarvel::freqwindow
