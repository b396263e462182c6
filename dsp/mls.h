#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace quarvel::dsp {

constexpr int kMinMlsOrder = 2;
constexpr int kMaxMlsOrder = 24;

// Feedback taps of one order: `count` (2 or 4) register stage numbers, counted from 1, the
// last used one equal to the order; unused positions hold 0.
struct TMlsTaps {
  std::uint8_t count = 0;
  std::array<std::uint8_t, 4> position{};
};

// The tap row of an order in 2 … 24; callers pass no other order (any other gives count 0).
TMlsTaps GetMlsTaps(std::uint8_t order);

// The taps as a bit mask over the register read as a word, stage k in bit k − 1: the
// feedback bit is the parity of register & mask.
std::uint32_t MlsTapMask(const TMlsTaps& taps);

// Writes one period, 2^order − 1 samples of ±amplitude, to out[0] … and nothing beyond;
// the register starts as all ones, so out[0] is −amplitude. An order outside 2 … 24, an
// amplitude outside 1 … 32767 or an `out` shorter than one period is fatal ("Illegal Input
// Data") and writes nothing. Keeps no state between calls.
void GenerateMls(std::uint8_t order, std::int32_t amplitude, std::span<std::int16_t> out);

}  // namespace quarvel::dsp
