/*
 * Checks how the FFT engine is prepared and how it fails, along with the phase and magnitude
 * functions used for polar bins. PrepareFft builds tables that stay in force for later transforms,
 * so the order of calls matters: prepare, then transform or inspect. InspectFftEngine exposes the
 * tables, and CopyEngine keeps a copy to compare after a later preparation. Allocation failures
 * are provoked by swapping the engine's allocator, while FatalCapture records the messages.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/fft.h"
#include "dsp/fft_memory.h"
#include "tests/dsp/fft/spectrum_oracles.h"
#include "tests/support/fatal_capture.h"

namespace quarvel::dsp {
namespace {

using quarvel::testing::FatalCapture;
using quarvel::testing::FftwBins;
using quarvel::testing::RandomSignal;
using quarvel::testing::RelativeRmsError;

constexpr double kPi = std::numbers::pi;

// Fails the allocation with the given number (counted from 0) from its installation on.
class FailingAllocation {
 public:
  // The counter and the failing number are static because the allocator is a plain function
  // without an object; instances therefore share them and must not overlap. They are set before
  // the allocator is installed, so the first allocation after it counts as 0.
  explicit FailingAllocation(int failingCall) {
    calls_ = 0;
    failingCall_ = failingCall;
    previous_ = SetFftAllocator(&Allocate);
  }
  // Puts the earlier allocator back at the end of the scope, also when an ASSERT leaves the test
  // early.
  ~FailingAllocation() { SetFftAllocator(previous_); }
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;

  // Fails every allocation.
  static constexpr int kEvery = -1;

 private:
  // With failingCall_ = 1 the first call gets memory, the second gets null and later ones succeed
  // again. kEvery is negative, so no call number can equal it by accident. calloc supplies zeroed
  // memory, which the table layout test relies on for the last entry.
  static void* Allocate(std::size_t count, std::size_t size) {
    const int call = calls_++;
    if (failingCall_ == kEvery || call == failingCall_) return nullptr;
    return std::calloc(count, size);
  }
  static inline int calls_ = 0;
  static inline int failingCall_ = 0;
  FftAllocator previous_;
};

// Holds its own vectors, so it stays valid when a later PrepareFft replaces the engine's tables.
// The defaulted comparison is exact, down to each double.
struct TableCopy {
  int size;
  int lastStage;
  std::vector<double> cosine;
  std::vector<double> sine;
  bool operator==(const TableCopy&) const = default;
};

TableCopy CopyEngine() {
  const FftEngineView view = InspectFftEngine();
  return {view.size, view.lastStage, {view.cosine.begin(), view.cosine.end()}, {view.sine.begin(), view.sine.end()}};
}

// Uses the size prepared last, so PrepareFft must have run and x must hold at least that many
// samples. A real signal of N samples gives N / 2 + 1 bins.
std::vector<TComplexBin> Transform(std::span<const double> x) {
  std::vector<TComplexBin> bins(std::size_t(PreparedFftSize() / 2 + 1));
  FftComplex(x, bins);
  return bins;
}

// The stage with le entries starts at index le - 1: le = 1 takes entry 0, le = 2 entries 1 and 2,
// le = 4 entries 3 to 6. Together the stages fill n - 1 entries, which leaves the last one over.
// Entry j of a stage holds the cosine and sine of -jπ / le.
TEST(PrepareFft, LaysOutOneStageAfterAnother) {
  for (int n = 2; n <= kMaxFftSize; n *= 2) {
    SCOPED_TRACE(n);
    PrepareFft(static_cast<std::uint16_t>(n));
    const FftEngineView view = InspectFftEngine();
    ASSERT_EQ(view.size, n);
    // The stages are numbered from 0, so the last is log2(n) - 1: 11 for 4096.
    ASSERT_EQ(view.lastStage, std::countr_zero(unsigned(n)) - 1);
    ASSERT_EQ(view.cosine.size(), std::size_t(n));
    ASSERT_EQ(view.sine.size(), std::size_t(n));
    // The angle itself is rounded to a double before its cosine and sine are taken.
    constexpr double kTwoUlps = 4.5e-16;
    for (int le = 1; le < n; le *= 2) {
      for (int j = 0; j < le; ++j) {
        const long double theta = -static_cast<long double>(j) * std::numbers::pi_v<long double> / le;
        const std::size_t t = std::size_t(le - 1 + j);
        ASSERT_NEAR(view.cosine[t], static_cast<double>(std::cos(theta)), kTwoUlps) << "le " << le << ", j " << j;
        ASSERT_NEAR(view.sine[t], static_cast<double>(std::sin(theta)), kTwoUlps) << "le " << le << ", j " << j;
      }
    }
    // The last entry is never used and stays as allocated.
    EXPECT_EQ(view.cosine[std::size_t(n - 1)], 0.0);
    EXPECT_EQ(view.sine[std::size_t(n - 1)], 0.0);
  }
}

TEST(PrepareFft, LargestSizeHasFifteenStages) {
  PrepareFft(32768);
  EXPECT_EQ(PreparedFftSize(), 32768);
  EXPECT_EQ(InspectFftEngine().lastStage, 14);
}

TEST(PrepareFft, PreparingAgainGivesIdenticalTablesAndResults) {
  const std::vector<double> x = RandomSignal(4096, 3);
  PrepareFft(4096);
  const TableCopy first = CopyEngine();
  const std::vector<TComplexBin> firstBins = Transform(x);
  // The smaller size in between forces the 4096 tables to be built anew, instead of being compared
  // with themselves.
  PrepareFft(256);
  PrepareFft(4096);
  EXPECT_TRUE(CopyEngine() == first);
  const std::vector<TComplexBin> secondBins = Transform(x);
  for (std::size_t k = 0; k < firstBins.size(); ++k) {
    ASSERT_EQ(secondBins[k].re, firstBins[k].re) << "bin " << k;
    ASSERT_EQ(secondBins[k].im, firstBins[k].im) << "bin " << k;
  }
}

TEST(PrepareFft, IllegalSizeIsFatalAndChangesNothing) {
  // Sizes that are not a power of two would index past the tables, so they are refused too.
  for (int size : {32769, 65535, 0, 1, 3, 100, 4097}) {
    // 32769 and 65535 exceed the maximum, 0 and 1 are too small, and the rest are not powers of
    // two. Each round starts from a valid engine of 1024, whose tables must survive the refusal
    // unchanged.
    SCOPED_TRACE(size);
    PrepareFft(1024);
    const TableCopy before = CopyEngine();
    FatalCapture capture;
    PrepareFft(static_cast<std::uint16_t>(size));
    ASSERT_EQ(capture.dialogs.shownMessages.size(), 1u);
    const auto& shown = capture.dialogs.shownMessages[0];
    EXPECT_EQ(shown.text, "ILLEGAL FFT SIZE");
    EXPECT_EQ(shown.caption, "FFT CREATION ERROR");
    EXPECT_EQ(shown.icon, platform::MessageIcon::Error);
    EXPECT_EQ(shown.buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(capture.app.terminations(), 1);
    EXPECT_TRUE(CopyEngine() == before);
  }
}

// After a failed allocation the engine takes the new size but has no tables. A transform then
// still writes its N / 2 + 1 bins, all zero, so callers do not read stale values.
TEST(PrepareFft, FailedAllocationIsReportedAndTransformsGiveZeroBins) {
  // The cosine table, the sine table and the bit-reversal table, in this order.
  for (int failingCall : {0, 1, 2}) {
    SCOPED_TRACE(failingCall);
    PrepareFft(128);
    FatalCapture capture;
    {
      // The inner scope ends the failure right after the preparation, so that the later PrepareFft
      // gets memory again.
      FailingAllocation failing(failingCall);
      PrepareFft(256);
    }
    ASSERT_EQ(capture.dialogs.shownMessages.size(), 1u);
    const auto& shown = capture.dialogs.shownMessages[0];
    EXPECT_EQ(shown.text, "Memory allocation failed");
    EXPECT_EQ(shown.caption, "FFT Preparation");
    EXPECT_EQ(shown.icon, platform::MessageIcon::None);
    EXPECT_EQ(shown.buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(capture.app.terminations(), 0);

    const FftEngineView view = InspectFftEngine();
    EXPECT_EQ(view.size, 256);
    EXPECT_TRUE(view.cosine.empty());
    EXPECT_TRUE(view.sine.empty());

    const std::vector<double> x = RandomSignal(256, 8);
    const TComplexBin complexGuard{9.0, 9.0};
    // More bins than the 129 of size 256, filled with a guard value: bins 0 to 128 must be
    // overwritten and the remainder left alone.
    std::vector<TComplexBin> complexBins(300, complexGuard);
    FftComplex(x, complexBins);
    const TMagPhaseBin polarGuard{9.0, 9.0};
    std::vector<TMagPhaseBin> polarBins(300, polarGuard);
    FftMagPhase(x, polarBins);
    for (std::size_t k = 0; k < 300; ++k) {
      const bool written = k <= 128;
      ASSERT_EQ(complexBins[k].re, written ? 0.0 : complexGuard.re) << "bin " << k;
      ASSERT_EQ(complexBins[k].im, written ? 0.0 : complexGuard.im) << "bin " << k;
      ASSERT_EQ(polarBins[k].magnitude, written ? 0.0 : polarGuard.magnitude) << "bin " << k;
      // The phase of a zero bin is -π / 2, as PhaseAngle(0, 0) gives it.
      ASSERT_EQ(polarBins[k].phase, written ? -kPi / 2 : polarGuard.phase) << "bin " << k;
    }

    // A later preparation with memory to spare makes the engine usable again.
    PrepareFft(256);
    std::vector<std::complex<double>> got;
    for (const TComplexBin& bin : Transform(x)) got.emplace_back(bin.re, bin.im);
    const double error = RelativeRmsError(got, FftwBins(x));
    EXPECT_LT(error, 1e-15) << "relative RMS error " << error;
  }
}

// Two places depart from atan2. On the negative real axis the result is 0 instead of ±π, and at
// the origin it is -π / 2 instead of 0 or ±π. The pair (-1e300, 1e-300) has a quotient too small
// for a double, yet the sign of im must still yield π.
TEST(PhaseAngle, DiffersFromAtan2OnlyWhereIntended) {
  struct Case {
    double re;
    double im;
    double expected;
  };
  const Case cases[] = {
      {-1.0, 0.0, 0.0},           {-1.0, 1.0, 3 * kPi / 4}, {-1.0, -1.0, -3 * kPi / 4}, {0.0, 2.0, kPi / 2},
      {0.0, -2.0, -kPi / 2},      {0.0, 0.0, -kPi / 2},     {-0.0, 0.0, -kPi / 2},      {-0.0, 1e-300, kPi / 2},
      {1.0, 1.0, kPi / 4},        {1.0, -1.0, -kPi / 4},    {2.0, 0.0, 0.0},            {-3.0, -0.0, 0.0},
      {1e-300, 1.0, kPi / 2},     {-1e300, 1e-300, kPi},    {-1e300, -1e-300, -kPi},    {-0.0, -1.0, -kPi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.re << ", " << c.im << ")");
    EXPECT_DOUBLE_EQ(PhaseAngle(c.re, c.im), c.expected);
  }
  // Elsewhere it is the usual arctangent.
  const std::vector<double> values = RandomSignal(2000, 21);
  // Takes the values in pairs as re and im; random pairs do not land on the axes where the two
  // functions differ.
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
    const double re = values[i];
    const double im = values[i + 1];
    ASSERT_DOUBLE_EQ(PhaseAngle(re, im), std::atan2(im, re)) << "(" << re << ", " << im << ")";
  }
}

TEST(Magnitude, HoldsWhereASquareWouldOverflowADouble) {
  // 3e200 squared is 9e400, beyond the largest double of about 1.8e308, so the plain root of a sum
  // of squares would give infinity.
  EXPECT_DOUBLE_EQ(Magnitude(3e200, 4e200), 5e200);
  EXPECT_DOUBLE_EQ(Magnitude(-3.0, 4.0), 5.0);
  EXPECT_EQ(Magnitude(0.0, -0.0), 0.0);
}

}  // namespace
}  // namespace quarvel::dsp
