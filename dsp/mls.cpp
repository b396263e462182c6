#include "dsp/mls.h"

#include <bit>
#include <cstddef>

#include "common/fatal.h"

namespace quarvel::dsp {
namespace {

// Row i holds order i + kMinMlsOrder.
constexpr TMlsTaps kTapTable[] = {
    {2, {1, 2, 0, 0}},      {2, {2, 3, 0, 0}},      {2, {3, 4, 0, 0}},      {2, {3, 5, 0, 0}},
    {2, {5, 6, 0, 0}},      {2, {6, 7, 0, 0}},      {4, {2, 3, 5, 8}},      {2, {5, 9, 0, 0}},
    {2, {7, 10, 0, 0}},     {2, {9, 11, 0, 0}},     {4, {6, 8, 11, 12}},    {4, {9, 10, 12, 13}},
    {4, {4, 8, 13, 14}},    {2, {14, 15, 0, 0}},    {4, {4, 13, 15, 16}},   {2, {14, 17, 0, 0}},
    {2, {11, 18, 0, 0}},    {4, {14, 17, 18, 19}},  {2, {17, 20, 0, 0}},    {2, {19, 21, 0, 0}},
    {2, {21, 22, 0, 0}},    {2, {18, 23, 0, 0}},    {4, {17, 22, 23, 24}},
};
static_assert(std::size(kTapTable) == kMaxMlsOrder - kMinMlsOrder + 1);

}  // namespace

TMlsTaps GetMlsTaps(std::uint8_t order) {
  if (order < kMinMlsOrder || order > kMaxMlsOrder) return {};
  return kTapTable[order - kMinMlsOrder];
}

std::uint32_t MlsTapMask(const TMlsTaps& taps) {
  std::uint32_t mask = 0;
  for (int i = 0; i < taps.count; ++i) mask |= 1u << (taps.position[i] - 1);
  return mask;
}

void GenerateMls(std::uint8_t order, std::int32_t amplitude, std::span<std::int16_t> out) {
  const bool legal = order >= kMinMlsOrder && order <= kMaxMlsOrder && amplitude >= 1 && amplitude <= 32767;
  // A buffer shorter than one period is illegal input too: nothing may be written past it.
  if (!legal || out.size() < (std::size_t{1} << order) - 1) {
    common::ReportFatal({"Illegal Input Data", "", common::MessageIcon::Error});
    return;
  }
  const std::uint32_t length = (1u << order) - 1;
  const std::uint32_t tapMask = MlsTapMask(GetMlsTaps(order));
  const auto high = static_cast<std::int16_t>(amplitude);
  const auto low = static_cast<std::int16_t>(-amplitude);
  // Stage k of the register is bit k − 1; the register starts as all ones.
  std::uint32_t reg = length;
  for (std::uint32_t n = 0; n < length; ++n) {
    const std::uint32_t bit = static_cast<std::uint32_t>(std::popcount(reg & tapMask)) & 1u;
    out[n] = bit ? high : low;
    reg = ((reg << 1) | bit) & length;
  }
}

}  // namespace quarvel::dsp
