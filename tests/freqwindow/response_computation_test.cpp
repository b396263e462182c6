/*
 * Checks how a response is windowed and transformed into bins of magnitude and phase.
 * ComputeResponse copies the window into WorkFrame, transforms it and sets the first bin. The
 * linear mode makes one transform at the document's size and leaves samples at their own
 * positions; the smooth mode moves the cut to the frame's start and takes its points from
 * transforms of several lengths. The tests set Computed themselves before they expect a repeat,
 * and FFTW serves as the independent reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/fft.h"
#include "freqwindow/response_computation.h"
#include "platform/simrig/room_model.h"
#include "tests/dsp/fft/spectrum_oracles.h"

namespace quarvel::freqwindow {
namespace {

using quarvel::testing::FftwBins;
using quarvel::testing::RandomSignal;
using quarvel::testing::RelativeRmsError;

// A rate above 65535, such as 88200, would need a wider type here.
constexpr std::uint16_t kRate = 44100;

// Positions count from 1 and cutRight is exclusive, so (1, 442) covers 441 samples.
TAnalysisWindow Linear(std::span<const double> samples, std::int32_t cutLeft, std::int32_t cutRight) {
  return TAnalysisWindow{samples, cutLeft, cutRight, false};
}
// The right cut has no effect in the smooth mode: a window of one sample still fills the frame.
// Here cutLeft works as an index from 0, not as a position from 1.
TAnalysisWindow Smooth(std::span<const double> samples, std::int32_t cutLeft) {
  return TAnalysisWindow{samples, cutLeft, cutLeft + 1, true};
}

// As complex numbers, two phases just either side of ±π count as close, which a comparison of the
// phases themselves would miss.
std::vector<std::complex<double>> Complex(std::span<const dsp::TMagPhaseBin> bins) {
  std::vector<std::complex<double>> out;
  for (const auto& b : bins) out.push_back(std::polar(b.magnitude, b.phase));
  return out;
}

struct FirstBinCase {
  const char* name;
  std::int32_t fftSize, cutLeft, cutRight;
  std::int32_t firstBin, windowEnd;
};

// The first bin is Round(N / n) + 1, with n the window's positions inside 1 … N. For 20 ms, 16384
// / 882 = 18.6 gives 19 + 1 = 20; from 4000 on only 97 positions remain, and 42.2 gives 43. With
// no position left the result is 2, as for a full frame. The end moves only when the window is
// longer than N.
const FirstBinCase kFirstBinCases[] = {
    {"positions 1 … 441 at 4096: Round(9.288…) + 1", 4096, 1, 442, 10, 442},
    {"exactly N samples stay whole", 4096, 1, 4097, 2, 4097},
    {"N + 1 samples are cut to N − 1", 4096, 1, 4098, 2, 4096},
    {"a 20 ms window at 16384", 16384, 300, 300 + 882, 20, 300 + 882},
    {"a single sample: no bin qualifies", 4096, 7, 8, 4097, 8},
    {"a window reaching past N counts only positions up to N", 4096, 4000, 4200, 43, 4200},
    {"an empty window", 4096, 500, 500, 2, 500},
    {"an inverted window", 4096, 900, 500, 2, 500},
    {"a window starting after N", 4096, 5000, 6000, 2, 6000},
};

TEST(ComputeResponse, LinearFirstBinAndWindowEnd) {
  const std::vector<double> samples = RandomSignal(16384, 11);
  for (const FirstBinCase& c : kFirstBinCases) {
    SCOPED_TRACE(c.name);
    TResponseData doc(c.fftSize);
    EXPECT_EQ(ComputeResponse(doc, Linear(samples, c.cutLeft, c.cutRight), kRate), TComputeOutcome::coFirst);
    EXPECT_EQ(doc.Mode, TAnalysisMode::amLinear);
    EXPECT_EQ(doc.FirstBin, c.firstBin);
    EXPECT_EQ(doc.FirstBinNoCal, c.firstBin);
    EXPECT_EQ(doc.WindowStart, c.cutLeft);
    EXPECT_EQ(doc.WindowEnd, c.windowEnd);
    EXPECT_EQ(doc.LinRaw.size(), std::size_t(c.fftSize / 2 + 1));
    EXPECT_EQ(doc.LinDisplay.size(), std::size_t(c.fftSize / 2 + 1));
    EXPECT_EQ(doc.LinCalData.size(), std::size_t(c.fftSize / 2 + 1));
    EXPECT_TRUE(doc.SmoothRaw.empty());
  }
}

// The frame the linear mode must hand to the transform: the window's samples at their own
// positions (p at index p − 1), inside positions 1 … N, zeros elsewhere.
std::vector<double> ExpectedFrame(std::span<const double> samples, std::int32_t n, std::int32_t start,
                                  std::int32_t end) {
  std::vector<double> frame(std::size_t(n), 0.0);
  // Raising start to 1 keeps the index p − 1 from falling below 0. An inverted window never enters
  // the loop, so its frame stays all zeros.
  for (std::int32_t p = std::max(start, 1); p < end && p <= n; ++p) frame[std::size_t(p - 1)] = samples[std::size_t(p - 1)];
  return frame;
}

TEST(ComputeResponse, LinearFrameHoldsTheWindowInItsPlace) {
  const std::vector<double> samples = RandomSignal(16384, 12);
  struct Case {
    const char* name;
    std::int32_t cutLeft, cutRight, frameEnd;
  };
  // frameEnd already includes the shortening by ComputeResponse: 4097 samples become 4095, so the
  // end 4098 turns into 4096 and position 4095 is the last one copied.
  const Case cases[] = {
      {"exactly N samples: the whole frame", 1, 4097, 4097},
      {"N + 1 samples: position N is left out", 1, 4098, 4096},
      {"inside the frame", 1000, 1441, 1441},
      {"past N: positions up to N only", 4000, 4200, 4097},
      {"after N: nothing", 5000, 6000, 5000},
      {"inverted: nothing", 900, 500, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TResponseData doc(4096);
    ComputeResponse(doc, Linear(samples, c.cutLeft, c.cutRight), kRate);
    EXPECT_EQ(doc.WorkFrame, ExpectedFrame(samples, 4096, c.cutLeft, c.frameEnd));
  }
}

TEST(ComputeResponse, EmptyWindowGivesZeroBins) {
  const std::vector<double> samples = RandomSignal(4096, 13);
  TResponseData doc(4096);
  ComputeResponse(doc, Linear(samples, 300, 200), kRate);
  for (std::size_t k = 0; k < doc.LinRaw.size(); ++k) ASSERT_EQ(doc.LinRaw[k].magnitude, 0.0) << k;
}

// The rig's loudspeaker-in-a-room response, scaled to 16-bit sample units, 20 samples late.
std::vector<double> RoomResponse(std::size_t length) {
  std::vector<double> samples(length, 0.0);
  const std::vector<double> room = platform::simrig::RoomImpulseResponse(kRate);
  // Index 20 is position 21, so a window from position 15 has six zeros ahead of the response.
  for (std::size_t i = 0; i < room.size() && 20 + i < length; ++i) samples[20 + i] = 10000.0 * room[i];
  return samples;
}

// Bins 0 … N/2 − 1 as complex values within a relative RMS error of 1e-13 (the engine's own
// accuracy against FFTW); bin N/2 by its magnitude alone, since its imaginary part is 0 and
// the system's phase of (re < 0, 0) is ±0 rather than π.
void ExpectMatchesFftw(std::span<const dsp::TMagPhaseBin> bins, std::span<const double> frame) {
  const std::vector<std::complex<double>> want = FftwBins(frame);
  const std::size_t half = frame.size() / 2;
  EXPECT_LT(RelativeRmsError(Complex(bins.first(half)), std::span(want).first(half)), 1e-13);
  EXPECT_NEAR(bins[half].magnitude, std::abs(want[half]), 1e-12 * std::abs(want[half]));
}

TEST(ComputeResponse, LinearRoomResponseMatchesFftw) {
  const std::vector<double> samples = RoomResponse(65536);
  for (std::int32_t n : {4096, 8192, 16384}) {
    SCOPED_TRACE(n);
    TResponseData doc(n);
    ComputeResponse(doc, Linear(samples, 15, 15 + 882), kRate);
    const std::vector<double> frame = ExpectedFrame(samples, n, 15, 15 + 882);
    ExpectMatchesFftw(doc.LinRaw, frame);
  }
}

TEST(ComputeResponse, LinearTransformsAtTheWindowsOwnSizeAfterTheSettingChanged) {
  const std::vector<double> samples = RoomResponse(16384);
  TResponseData doc(8192);
  dsp::PrepareFft(4096);  // the FFT SIZE setting moved on while the window stayed open
  ComputeResponse(doc, Linear(samples, 1, 8193), kRate);
  // The prepared size is shared state, so ComputeResponse has to prepare the document's 8192
  // again; with 4096 left in place the transform would have the wrong length.
  EXPECT_EQ(dsp::PreparedFftSize(), 8192);
  ExpectMatchesFftw(doc.LinRaw, ExpectedFrame(samples, 8192, 1, 8193));
}

// The multi-resolution points from FFTW transforms of the frame's first 128 … 32768 samples.
std::vector<std::complex<double>> FftwPoints(std::span<const double> frame) {
  std::vector<std::complex<double>> points(dsp::kMultiResPoints - 1);
  for (int i = 0; i < dsp::kMultiResPoints - 1; ++i) {
    // Six points come from bins 26 … 31 of the longest transform; then each block of 32 points
    // takes bins 32 … 63 of a transform half as long as the one before. Point 37 is bin 63 at
    // 32768 and point 38 is bin 32 at 16384, the frequency of bin 64 at 32768, so the series runs
    // on without a gap.
    const int size = i < 6 ? 32768 : 32768 >> ((i - 6) / 32);
    const int bin = i < 6 ? 26 + i : 32 + (i - 6) % 32;
    points[std::size_t(i)] = FftwBins(frame.first(std::size_t(size)))[std::size_t(bin)];
  }
  return points;
}

TEST(ComputeResponse, SmoothRoomResponseMatchesFftw) {
  const std::vector<double> samples = RoomResponse(65536);
  TResponseData doc(32768);
  EXPECT_EQ(ComputeResponse(doc, Smooth(samples, 10), kRate), TComputeOutcome::coFirst);
  EXPECT_EQ(doc.Mode, TAnalysisMode::amSmooth);
  // The window's length plays no part here: the linear rule would give 32768 / 1 + 1 for this
  // window of one sample.
  EXPECT_EQ(doc.FirstBin, 27);
  EXPECT_EQ(doc.FirstBinNoCal, 27);
  ASSERT_EQ(doc.SmoothRaw.size(), 300u);
  EXPECT_TRUE(doc.LinRaw.empty());
  // Sample index 10 (position 11) leads the frame.
  const std::vector<double> frame(samples.begin() + 10, samples.begin() + 10 + 32768);
  // The computed frame ends in ten zeros where this one holds samples 32768 … 32777, so the match
  // rests on the room response having died out by then.
  const std::vector<std::complex<double>> want = FftwPoints(frame);
  std::vector<std::complex<double>> got;
  for (int i = 0; i < dsp::kMultiResPoints - 1; ++i) {
    got.push_back(std::polar(doc.SmoothRaw[std::size_t(i)].magnitude, doc.SmoothRaw[std::size_t(i)].phase));
  }
  EXPECT_LT(RelativeRmsError(got, want), 1e-13);
  EXPECT_EQ(doc.SmoothRaw[294].frequency, 25000.0);
}

TEST(ComputeResponse, SmoothFrameStartsAtTheCutAndItsTailIsZero) {
  const std::vector<double> samples = RandomSignal(65536, 14);
  struct Case {
    const char* name;
    std::int32_t cutLeft;
    std::size_t filled;  // frame entries taken from the samples
  };
  // filled is 32768 − cutLeft: the copy ends at sample index 32767 although the response holds
  // 65536 samples, so from a start of 32768 nothing is copied.
  const Case cases[] = {{"start 0", 0, 32768}, {"start 100", 100, 32668}, {"start 32767", 32767, 1},
                        {"start 32768: nothing", 32768, 0}, {"start past the response", 70000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TResponseData doc(32768);
    ComputeResponse(doc, Smooth(samples, 0), kRate);  // an earlier computation fills the whole frame
    doc.Computed = true;
    EXPECT_EQ(ComputeResponse(doc, Smooth(samples, c.cutLeft), kRate), TComputeOutcome::coRepeat);
    for (std::size_t j = 0; j < 32768; ++j) {
      // The condition also guards the read: a start of 70000 lies beyond the samples, but with
      // filled at 0 none is read.
      const double want = j < c.filled ? samples[std::size_t(c.cutLeft) + j] : 0.0;
      ASSERT_EQ(doc.WorkFrame[j], want) << "frame index " << j;
    }
  }
}

TEST(ComputeResponse, SmoothImpulseAtTheCutIsFlat) {
  std::vector<double> samples(65536, 0.0);
  // The cut puts this 1 at frame index 0, whose transform has magnitude 1 and phase 0 in every bin
  // at every length. One index later, bin 63 of the 128-sample transform would have the phase −2π
  // × 63 / 128 ≈ −3.09.
  samples[200] = 1.0;
  TResponseData doc(32768);
  ComputeResponse(doc, Smooth(samples, 200), kRate);
  for (int i = 0; i < dsp::kMultiResPoints - 1; ++i) {
    EXPECT_NEAR(doc.SmoothRaw[std::size_t(i)].magnitude, 1.0, 1e-12) << i;
    EXPECT_NEAR(doc.SmoothRaw[std::size_t(i)].phase, 0.0, 1e-12) << i;
  }
}

TEST(ComputeResponse, RecomputationKeepsTheCalibrationAndItsFirstBin) {
  const std::vector<double> samples = RandomSignal(16384, 17);
  TResponseData doc(4096);
  ComputeResponse(doc, Linear(samples, 1, 442), kRate);
  doc.Computed = true;
  doc.LinCalData[5] = {7.0, 1.0};
  doc.CalFirstBin = 40;
  doc.Marks.UseCal = true;
  doc.FirstBin = 40;  // raised by USE CAL
  const dsp::TMagPhaseBin* calibration = doc.LinCalData.data();
  // With UseCal set, FirstBin is the greater of CalFirstBin and the measurement's own first bin,
  // so 10 gives way to 40, while FirstBinNoCal keeps the 10.
  EXPECT_EQ(ComputeResponse(doc, Linear(samples, 1, 442), kRate), TComputeOutcome::coRepeat);
  EXPECT_EQ(doc.FirstBin, 40);  // no bin the calibration does not hold
  EXPECT_EQ(doc.FirstBinNoCal, 10);
  // A measurement with a later first bin than the calibration's gives its own.
  ComputeResponse(doc, Linear(samples, 1, 52), kRate);
  // 4096 / 51 = 80.3 gives 80 + 1 = 81, above the calibration's 40.
  EXPECT_EQ(doc.FirstBin, 81);
  doc.Marks.UseCal = false;
  ComputeResponse(doc, Linear(samples, 1, 442), kRate);
  EXPECT_EQ(doc.FirstBin, 10);
  EXPECT_EQ(doc.LinCalData.data(), calibration);  // the arrays are reused, not reallocated
  EXPECT_EQ(doc.LinCalData[5].magnitude, 7.0);
  EXPECT_EQ(doc.LinCalData[5].phase, 1.0);
}

TEST(ComputeResponse, ModeStaysThatOfTheFirstComputation) {
  const std::vector<double> samples = RandomSignal(65536, 15);
  TResponseData doc(32768);
  ComputeResponse(doc, Smooth(samples, 0), kRate);
  doc.Computed = true;
  // The document is already computed, so the linear request does not switch it over. The linear
  // rule would give 32768 / 441 = 74.3 and a first bin of 75.
  ComputeResponse(doc, Linear(samples, 1, 442), kRate);
  EXPECT_EQ(doc.Mode, TAnalysisMode::amSmooth);
  EXPECT_EQ(doc.FirstBin, 27);
  EXPECT_TRUE(doc.LinRaw.empty());
}

TEST(ComputeResponse, ResponseShorterThanTheFrameReadsAsZerosBeyondIt) {
  const std::vector<double> samples = RandomSignal(4096, 16);  // order 12 with a 16k FFT
  TResponseData doc(16384);
  ComputeResponse(doc, Linear(samples, 1, 16385), kRate);
  std::vector<double> want(16384, 0.0);
  std::copy(samples.begin(), samples.end(), want.begin());
  EXPECT_EQ(doc.WorkFrame, want);
  // The window's 16384 positions count, not the 4096 samples at hand, which would give 16384 /
  // 4096 + 1 = 5.
  EXPECT_EQ(doc.FirstBin, 2);
}

TEST(ResponseData, CreationAllocatesFrameAndOverlays) {
  // The first computation settles the mode, so a new document has the overlays of both modes while
  // its computed arrays are still empty.
  TResponseData doc(8192);
  EXPECT_EQ(doc.HalfSize, 4096);
  EXPECT_EQ(doc.WorkFrame.size(), 8192u);
  EXPECT_EQ(doc.LinOverlay.size(), 4097u);
  ASSERT_EQ(doc.SmoothOverlay.size(), 300u);
  EXPECT_EQ(doc.SmoothOverlay[294].frequency, 25000.0);
  EXPECT_EQ(doc.SmoothOverlay[294].magnitude, 0.0);
  EXPECT_EQ(doc.SmoothOverlay[293].frequency, 0.0);
  EXPECT_TRUE(doc.LinRaw.empty());
  EXPECT_TRUE(doc.SmoothRaw.empty());
  EXPECT_FALSE(doc.Computed);
  EXPECT_TRUE(doc.CalPending);
  EXPECT_FALSE(doc.AutoGainRequest);
  EXPECT_EQ(doc.SmoothWidth, 1);
  EXPECT_EQ(doc.Status.UpperBin, 4096);
}

}  // namespace
}  // namespace quarvel::freqwindow
