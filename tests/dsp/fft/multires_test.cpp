/*
 * Checks the analysis that joins bins of nine transform sizes, 32768 down to 128, into one list of
 * points with rising frequency. SourceOf restates the layout on its own, so the tests can say
 * which transform and bin a point must come from. Analyse hands over an array longer than needed
 * and filled with a guard value, which shows what was written. The analysis prepares the shared
 * FFT engine itself, and the tests also fix the state it leaves behind, both on success and when
 * memory runs out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "dsp/fft.h"
#include "dsp/fft_memory.h"
#include "dsp/multires.h"
#include "tests/dsp/fft/spectrum_oracles.h"
#include "tests/support/fatal_capture.h"

namespace quarvel::dsp {
namespace {

using quarvel::testing::FatalCapture;
using quarvel::testing::FftwBins;
using quarvel::testing::RandomSignal;
using quarvel::testing::RelativeRmsError;

constexpr double kPi = std::numbers::pi;
constexpr std::size_t kCallerPoints = 300;  // the size of the system's point arrays
// Frequency and magnitude are negative, which no analysed point can have, so an untouched point is
// recognisable.
const TFreqPoint kGuard{-1.0, -2.0, -3.0};

// Where point i comes from: the transform size and its bin.
struct Source {
  int size;
  int bin;
};
// Points 0 to 5 are bins 26 to 31 of the largest transform; after that each size gives its bins 32
// to 63. Point 37 is bin 63 of 32768, and point 38 is bin 32 of 16384, the frequency bin 64 would
// have had. Point 293 gives 32768 >> 8 = 128, bin 63.
Source SourceOf(int i) {
  if (i < 6) return {32768, 26 + i};
  return {32768 >> ((i - 6) / 32), 32 + (i - 6) % 32};
}

std::vector<TFreqPoint> Analyse(std::span<const double> input, std::uint16_t rate) {
  std::vector<TFreqPoint> points(kCallerPoints, kGuard);
  MultiResAnalysis(input, points, rate);
  return points;
}

std::vector<double> ImpulseAt(std::size_t position) {
  std::vector<double> x(kMaxFftSize, 0.0);
  x[position] = 1.0;
  return x;
}

TEST(MultiResAnalysis, FrequenciesFollowThePointLayout) {
  const std::vector<double> x = RandomSignal(kMaxFftSize, 1);
  for (std::uint16_t rate : {8000, 44100, 48000}) {
    SCOPED_TRACE(rate);
    const std::vector<TFreqPoint> points = Analyse(x, rate);
    // The last point has no source bin: it closes the list at 25000 Hz with zero magnitude and
    // phase, checked separately below.
    for (int i = 0; i < kMultiResPoints - 1; ++i) {
      const Source source = SourceOf(i);
      // rate × bin has at most 22 bits and the size is a power of two: the quotient is exact.
      ASSERT_EQ(points[std::size_t(i)].frequency, double(rate * source.bin) / source.size) << "point " << i;
      if (i > 0) {
        ASSERT_GT(points[std::size_t(i)].frequency, points[std::size_t(i - 1)].frequency) << "point " << i;
      }
    }
    EXPECT_EQ(points[0].frequency, rate * 26.0 / 32768);
    // At 48000 Hz this is 23625 Hz, still below the closing point, so the list keeps rising for
    // the highest rate tested.
    EXPECT_EQ(points[293].frequency, rate * 63.0 / 128);
    EXPECT_LT(points[293].frequency, 25000.0);
    EXPECT_EQ(points[294].frequency, 25000.0);
    EXPECT_EQ(points[294].magnitude, 0.0);
    EXPECT_EQ(points[294].phase, 0.0);
  }
  // Point 262 is the first from the shortest transform: 44100 · 32 / 128 = 11025.
  EXPECT_EQ(Analyse(x, 44100)[262].frequency, 11025.0);
}

TEST(MultiResAnalysis, ImpulseAtZeroIsFlatEverywhere) {
  const std::vector<TFreqPoint> points = Analyse(ImpulseAt(0), 44100);
  for (std::size_t i = 0; i < 294; ++i) {
    ASSERT_NEAR(points[i].magnitude, 1.0, 1e-14) << "point " << i;
    ASSERT_NEAR(points[i].phase, 0.0, 1e-14) << "point " << i;
  }
}

// Each transform starts at sample 0. The one of 128 samples ends before position 200 and sees
// nothing but zeros, while the one of 256 already includes it. Points 262 to 293 therefore have
// zero magnitude and the phase of a zero bin.
TEST(MultiResAnalysis, LateImpulseIsMissedByTheShortestTransformOnly) {
  const std::vector<TFreqPoint> points = Analyse(ImpulseAt(200), 48000);
  for (std::size_t i = 0; i < 262; ++i) ASSERT_NEAR(points[i].magnitude, 1.0, 1e-14) << "point " << i;
  for (std::size_t i = 262; i < 294; ++i) {
    ASSERT_EQ(points[i].magnitude, 0.0) << "point " << i;
    ASSERT_EQ(points[i].phase, -kPi / 2) << "point " << i;
  }
}

TEST(MultiResAnalysis, MatchesFftwBinsOfTheNineSizes) {
  const std::vector<double> x = RandomSignal(kMaxFftSize, 2024);
  const std::vector<TFreqPoint> points = Analyse(x, 44100);
  for (int size = 128; size <= kMaxFftSize; size *= 2) {
    // The reference for each size is taken from the first samples of the same signal, as the
    // analysis does, without a window or an offset.
    const std::vector<std::complex<double>> reference = FftwBins(std::span(x).first(std::size_t(size)));
    std::vector<std::complex<double>> got;
    std::vector<std::complex<double>> want;
    for (int i = 0; i < kMultiResPoints - 1; ++i) {
      const Source source = SourceOf(i);
      if (source.size != size) continue;
      got.push_back(std::polar(points[std::size_t(i)].magnitude, points[std::size_t(i)].phase));
      want.push_back(reference[std::size_t(source.bin)]);
    }
    // The largest size supplies the six extra low bins, 6 + 32 = 38, and each of the other eight
    // 32. With the closing point that makes 295.
    ASSERT_EQ(got.size(), size == kMaxFftSize ? 38u : 32u);
    const double error = RelativeRmsError(got, want);
    EXPECT_LT(error, 2e-15) << "size " << size << ": relative RMS error " << error;
  }
}

TEST(MultiResAnalysis, LeavesTheEngineAtTheLargestSizeAndTheTailUntouched) {
  // Starts from another size, so the final 32768 must come from the analysis.
  PrepareFft(4096);
  const std::vector<TFreqPoint> points = Analyse(RandomSignal(kMaxFftSize, 6), 44100);
  EXPECT_EQ(PreparedFftSize(), kMaxFftSize);
  EXPECT_EQ(InspectFftEngine().lastStage, 14);
  for (std::size_t i = kMultiResPoints; i < kCallerPoints; ++i) {
    EXPECT_EQ(points[i].frequency, kGuard.frequency) << "point " << i;
    EXPECT_EQ(points[i].magnitude, kGuard.magnitude) << "point " << i;
    EXPECT_EQ(points[i].phase, kGuard.phase) << "point " << i;
  }
}

// The frequency window's next linear analysis may run on the engine as left behind.
TEST(MultiResAnalysis, LeavesTheEngineReadyForTheLargestTransform) {
  const std::vector<double> x = RandomSignal(kMaxFftSize, 77);
  // Begins with a small engine, and FftMagPhase below runs without its own PrepareFft. Points 0 to
  // 37 come from the same transform, so they must equal its bins exactly.
  PrepareFft(128);
  const std::vector<TFreqPoint> points = Analyse(x, 44100);
  std::vector<TMagPhaseBin> bins(kMaxFftSize / 2 + 1);
  FftMagPhase(x, bins);
  for (int i = 0; i < 38; ++i) {
    const Source source = SourceOf(i);
    ASSERT_EQ(source.size, kMaxFftSize);
    ASSERT_EQ(points[std::size_t(i)].magnitude, bins[std::size_t(source.bin)].magnitude) << "point " << i;
    ASSERT_EQ(points[std::size_t(i)].phase, bins[std::size_t(source.bin)].phase) << "point " << i;
  }
}

void* NoMemory(std::size_t, std::size_t) { return nullptr; }

TEST(MultiResAnalysis, WithoutScratchMemoryItTellsTheUserAndWritesNothing) {
  PrepareFft(8192);
  FatalCapture capture;
  const FftAllocator previous = SetFftAllocator(NoMemory);
  const std::vector<TFreqPoint> points = Analyse(ImpulseAt(0), 44100);
  // Restored before the first ASSERT, which could otherwise leave the test with the failing
  // allocator still installed for the tests after it.
  SetFftAllocator(previous);

  ASSERT_EQ(capture.dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(capture.dialogs.shownMessages[0].text, "Memory allocation failed");
  EXPECT_EQ(capture.dialogs.shownMessages[0].caption, "FFT Preparation");
  EXPECT_EQ(capture.dialogs.shownMessages[0].icon, platform::MessageIcon::None);
  EXPECT_EQ(capture.app.terminations(), 0);
  for (std::size_t i = 0; i < kCallerPoints; ++i) ASSERT_EQ(points[i].frequency, kGuard.frequency) << "point " << i;
  // The earlier engine stays in use: size and tables are still those of 8192, so the analysis must
  // give up before it prepares a size of its own.
  EXPECT_EQ(PreparedFftSize(), 8192);
  EXPECT_EQ(InspectFftEngine().cosine.size(), 8192u);
}

}  // namespace
}  // namespace quarvel::dsp
