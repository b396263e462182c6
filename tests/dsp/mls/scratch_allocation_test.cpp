/*
 * Tests how both correlation variants react when their scratch array cannot be allocated. The
 * replaced allocation function counts requests and refuses as many as failuresLeft says; the
 * fixture's Run sets that number, clears the count and calls one variant. Up to four refusals must
 * be retried silently, and a fifth must end in one message and one termination with the output
 * untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "dsp/mls.h"
#include "dsp/mls_correlation.h"
#include "tests/support/fatal_capture.h"

// The correlation's scratch array comes from the nothrow array new; this program replaces
// that allocation function so a test can make the next few requests fail.
namespace {

int failuresLeft = 0;
int requests = 0;
std::size_t lastRequestBytes = 0;

}  // namespace

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  ++requests;
  lastRequestBytes = bytes;
  if (failuresLeft > 0) {
    --failuresLeft;
    return nullptr;
  }
  try {
    // Forwards to the ordinary array new, so the default delete[] can release the block. The
    // exception has to be caught here, since leaving a noexcept function would end the program.
    return ::operator new[](bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

namespace quarvel::dsp {
namespace {

constexpr int kOrder = 12;
constexpr std::size_t kLength = (std::size_t{1} << kOrder) - 1;
constexpr double kGuard = 777.0;

class ScratchAllocation : public ::testing::Test {
 protected:
  ScratchAllocation() {
    std::vector<std::int16_t> m(kLength);
    GenerateMls(kOrder, 1000, m);
    samples_.assign(m.begin(), m.end());
    floats_.assign(m.begin(), m.end());
  }
  // Clears refusals a test has not used up, so they cannot fail requests made after it.
  ~ScratchAllocation() override { failuresLeft = 0; }

  // Runs one variant with `failures` refused requests first; returns its N-element output.
  std::vector<double> Run(bool integerVariant, int failures) {
    std::vector<double> out(kLength + 1, kGuard);
    // Set after `out` exists. The vector allocates through the ordinary operator new in any case,
    // so the count covers just the nothrow array requests of the call below.
    failuresLeft = failures;
    requests = 0;
    if (integerVariant) {
      CorrelateMlsSamples(kOrder, samples_, out);
    } else {
      CorrelateMls(kOrder, floats_, out);
    }
    return out;
  }

  std::vector<std::int16_t> samples_;
  std::vector<double> floats_;
};

TEST_F(ScratchAllocation, FourFailuresAreRetriedWithoutABox) {
  for (const bool integerVariant : {false, true}) {
    SCOPED_TRACE(integerVariant ? "CorrelateMlsSamples" : "CorrelateMls");
    quarvel::testing::FatalCapture fatal;
    const std::vector<double> expected = Run(integerVariant, 0);
    EXPECT_EQ(requests, 1);
    // 64-bit floats, or 32-bit sums at this order.
    EXPECT_EQ(lastRequestBytes, (kLength + 1) * (integerVariant ? 4 : 8));
    // Four refusals and one success make five requests, and the result must not differ from the
    // undisturbed run.
    EXPECT_EQ(Run(integerVariant, 4), expected);
    EXPECT_EQ(requests, 5);
    // The input is the sequence itself at amplitude 1000, so lag 0 is 1000 · L / L.
    EXPECT_EQ(expected[0], 1000.0);
    EXPECT_TRUE(fatal.dialogs.shownMessages.empty());
    EXPECT_EQ(fatal.app.terminations(), 0);
  }
}

TEST_F(ScratchAllocation, FiveFailuresAreFatalAndWriteNothing) {
  for (const bool integerVariant : {false, true}) {
    SCOPED_TRACE(integerVariant ? "CorrelateMlsSamples" : "CorrelateMls");
    quarvel::testing::FatalCapture fatal;
    const std::vector<double> out = Run(integerVariant, 5);
    // The fifth refusal is the last attempt; a sixth request would have succeeded and hidden the
    // failure.
    EXPECT_EQ(requests, 5);
    ASSERT_EQ(fatal.dialogs.shownMessages.size(), 1u);
    EXPECT_EQ(fatal.dialogs.shownMessages[0].text, "Memory allocation failed. Ready to restart");
    EXPECT_EQ(fatal.dialogs.shownMessages[0].caption, "Sorry for that");
    EXPECT_EQ(fatal.dialogs.shownMessages[0].icon, common::MessageIcon::Information);
    EXPECT_EQ(fatal.dialogs.shownMessages[0].buttons, common::MessageButtons::Ok);
    EXPECT_EQ(fatal.app.terminations(), 1);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](double v) { return v == kGuard; }));
  }
}

}  // namespace
}  // namespace quarvel::dsp
