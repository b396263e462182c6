/*
 * Tests the sequence generator and its tap table. Short sequences and the table rows are compared
 * with literal values, while the longer orders are checked by properties: a full period, one more
 * positive than negative sample, and two levels only. The remaining tests cover the contract with
 * the caller: illegal arguments raise one fatal message and leave the buffer untouched, a larger
 * buffer is filled for one period only, and no call affects the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dsp/mls.h"
#include "tests/support/fatal_capture.h"

namespace quarvel::dsp {
namespace {

std::vector<std::int16_t> Generate(int order, std::int32_t amplitude) {
  // The buffer is exactly one period, 2^order − 1 samples, the smallest size the generator
  // accepts.
  std::vector<std::int16_t> out((std::size_t{1} << order) - 1);
  GenerateMls(static_cast<std::uint8_t>(order), amplitude, out);
  return out;
}

std::string Signs(const std::vector<std::int16_t>& samples) {
  std::string signs;
  for (const std::int16_t s : samples) signs += s > 0 ? '+' : '-';
  return signs;
}

TEST(GenerateMls, ReproducesTheReferenceSequences) {
  struct Case {
    int order;
    const char* signs;
  };
  // The strings follow from the tap rows checked further down. For order 3 with taps 2 and 3,
  // start from three ones and let each sample be the XOR of those two and three steps back: 0, 0,
  // 1, 0, 1, 1, 1, with 0 written as minus.
  const Case cases[] = {
      {2, "-++"},
      {3, "--+-+++"},
      {4, "---+--++-+-++++"},
      {5, "---++-+++-+-+----+--+-++--+++++"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    EXPECT_EQ(Signs(Generate(c.order, 1)), c.signs);
  }
}

TEST(GenerateMls, SamplesAreExactlyPlusOrMinusTheAmplitude) {
  for (const std::int32_t amplitude : {1, 2, 1000, 32767}) {
    SCOPED_TRACE(amplitude);
    const std::vector<std::int16_t> samples = Generate(10, amplitude);
    EXPECT_EQ(samples.front(), -amplitude);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(),
                            [&](std::int16_t s) { return s == amplitude || s == -amplitude; }));
    // The amplitude may change the size of the samples but not their pattern.
    EXPECT_EQ(Signs(samples), Signs(Generate(10, 1)));
  }
}

// The generator's register holds its last n samples, so it is back at all ones exactly
// when n positive samples have just come out; the first sample is negative.
TEST(GenerateMls, FullPeriodAndBalanceForEveryOrder) {
  for (int order = kMinMlsOrder; order <= kMaxMlsOrder; ++order) {
    SCOPED_TRACE(order);
    const std::vector<std::int16_t> samples = Generate(order, 3);
    const std::uint32_t allOnes = (1u << order) - 1;
    std::uint32_t reg = allOnes;
    std::size_t firstReturn = 0;
    std::size_t positives = 0;
    for (std::size_t j = 0; j < samples.size() && firstReturn == 0; ++j) {
      // Rebuilds the register from the output alone by shifting in each sign as a bit. Order 2
      // gives − + +, so the register goes 11, 10, 01, 11 and returns after 3 steps, one full
      // period. The loop stops at the first return, so a shorter cycle shows up as a smaller
      // count, and no return at all leaves 0.
      reg = ((reg << 1) | (samples[j] > 0 ? 1u : 0u)) & allOnes;
      if (reg == allOnes) firstReturn = j + 1;
    }
    EXPECT_EQ(firstReturn, samples.size()) << "the register returns to all ones after this many steps";
    // Counted in a separate pass because the loop above can stop early. Order 3 must give 4
    // positives and 3 negatives: the register passes through each state except zero once.
    for (const std::int16_t s : samples) positives += s > 0;
    EXPECT_EQ(positives, std::size_t{1} << (order - 1));
    EXPECT_EQ(samples.size() - positives, (std::size_t{1} << (order - 1)) - 1);
  }
}

TEST(GenerateMls, TapTableRowsEndAtTheirOrder) {
  for (int order = kMinMlsOrder; order <= kMaxMlsOrder; ++order) {
    SCOPED_TRACE(order);
    const TMlsTaps taps = GetMlsTaps(static_cast<std::uint8_t>(order));
    // With an even number of taps, a register of all ones feeds back 0, which makes the first
    // sample negative.
    ASSERT_TRUE(taps.count == 2 || taps.count == 4);
    // The last tap has to reach back the full order. A shorter reach would make this the
    // recurrence of a lower order, whose period cannot be 2^order − 1.
    EXPECT_EQ(taps.position[taps.count - 1], order);
    EXPECT_TRUE(std::is_sorted(taps.position.begin(), taps.position.begin() + taps.count));
    EXPECT_TRUE(std::all_of(taps.position.begin() + taps.count, taps.position.end(), [](int p) { return p == 0; }));
  }
}

// Any primitive tap set passes the period checks above; only these rows give the sequence
// that recordings and the correlation were made with.
TEST(GetMlsTaps, HoldsTheRowOfEveryOrder) {
  struct Case {
    int order;
    std::uint8_t count;
    std::array<std::uint8_t, 4> position;
  };
  const Case cases[] = {
      {2, 2, {1, 2, 0, 0}},     {3, 2, {2, 3, 0, 0}},     {4, 2, {3, 4, 0, 0}},     {5, 2, {3, 5, 0, 0}},
      {6, 2, {5, 6, 0, 0}},     {7, 2, {6, 7, 0, 0}},     {8, 4, {2, 3, 5, 8}},     {9, 2, {5, 9, 0, 0}},
      {10, 2, {7, 10, 0, 0}},   {11, 2, {9, 11, 0, 0}},   {12, 4, {6, 8, 11, 12}},  {13, 4, {9, 10, 12, 13}},
      {14, 4, {4, 8, 13, 14}},  {15, 2, {14, 15, 0, 0}},  {16, 4, {4, 13, 15, 16}}, {17, 2, {14, 17, 0, 0}},
      {18, 2, {11, 18, 0, 0}},  {19, 4, {14, 17, 18, 19}}, {20, 2, {17, 20, 0, 0}}, {21, 2, {19, 21, 0, 0}},
      {22, 2, {21, 22, 0, 0}},  {23, 2, {18, 23, 0, 0}},  {24, 4, {17, 22, 23, 24}},
  };
  // A row left out or added stops the build, so the table and the range of legal orders have to
  // change together.
  static_assert(std::size(cases) == kMaxMlsOrder - kMinMlsOrder + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    const TMlsTaps taps = GetMlsTaps(static_cast<std::uint8_t>(c.order));
    EXPECT_EQ(taps.count, c.count);
    EXPECT_EQ(taps.position, c.position);
  }
}

TEST(GenerateMls, IllegalInputIsFatalAndWritesNothing) {
  struct Case {
    int order;
    std::int32_t amplitude;
    std::size_t bufferSize;
  };
  // The amplitude cases have room for a whole period of 4095, so the amplitude alone is at fault;
  // 32768 is the first value past the 16-bit range. Order 4 needs 15 samples and gets 14.
  const Case cases[] = {
      {1, 100, 64},    {0, 100, 64},   {25, 100, 64},  {12, 0, 4095},
      {12, 32768, 4095}, {12, -1, 4095}, {4, 100, 14},  // one sample short of a period
  };
  constexpr std::int16_t kGuard = 0x5A5A;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "order " << c.order << ", amplitude " << c.amplitude << ", buffer "
                                    << c.bufferSize);
    // A new capture for each case starts the counts afresh, so exactly one message and one
    // termination belong to this call. It must exist before the call it records.
    quarvel::testing::FatalCapture fatal;
    std::vector<std::int16_t> buffer(c.bufferSize, kGuard);
    GenerateMls(static_cast<std::uint8_t>(c.order), c.amplitude, buffer);
    ASSERT_EQ(fatal.dialogs.shownMessages.size(), 1u);
    EXPECT_EQ(fatal.dialogs.shownMessages[0].text, "Illegal Input Data");
    EXPECT_EQ(fatal.dialogs.shownMessages[0].caption, "");
    EXPECT_EQ(fatal.dialogs.shownMessages[0].icon, common::MessageIcon::Error);
    EXPECT_EQ(fatal.dialogs.shownMessages[0].buttons, common::MessageButtons::Ok);
    EXPECT_EQ(fatal.app.terminations(), 1);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::int16_t s) { return s == kGuard; }));
  }
}

TEST(GenerateMls, WritesOnePeriodAndNothingBeyond) {
  quarvel::testing::FatalCapture fatal;
  constexpr std::int16_t kGuard = 0x5A5A;
  // One element more than the 15 of order 4, so a write past the period would hit the guard.
  std::vector<std::int16_t> buffer(16, kGuard);
  GenerateMls(4, 7, buffer);
  EXPECT_TRUE(fatal.dialogs.shownMessages.empty());
  EXPECT_EQ(buffer[15], kGuard);
  EXPECT_EQ(std::vector<std::int16_t>(buffer.begin(), buffer.begin() + 15), Generate(4, 7));
}

TEST(GenerateMls, KeepsNoStateBetweenCalls) {
  const std::vector<std::int16_t> first = Generate(17, 32767);
  // A different order and amplitude in between would disturb any register or level kept from the
  // first call.
  Generate(13, 5);
  EXPECT_EQ(Generate(17, 32767), first);
}

}  // namespace
}  // namespace quarvel::dsp
