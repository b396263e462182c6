#include "dsp/mls_correlation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "common/fatal.h"
#include "dsp/mls.h"

namespace quarvel::dsp {
namespace {

constexpr int kAllocationAttempts = 5;

// Register words are made and used a block at a time, so that the scattered accesses of
// one block are prefetched while the block before is worked on.
constexpr std::size_t kBlock = 64;
using WordBlock = std::array<std::uint32_t, kBlock>;

// Transforms up to this many elements run every stage inside the L1 cache.
constexpr std::size_t kCacheBlock = 2048;

// Both permutations slide an n-bit window along a bit stream that obeys the sequence's
// recurrence, x_j = XOR over the taps t of x_(j − t). Bits less than the smallest tap apart
// are independent, so each step makes kStep new bits at once: a power of two, so that it
// divides kBlock, not above the smallest tap.
struct Taps {
  explicit Taps(const TMlsTaps& row) : order(row.position[row.count - 1]), count(row.count) {
    for (int i = 0; i < count; ++i) tap[i] = row.position[i];
    step = std::min(8, static_cast<int>(std::bit_floor(static_cast<unsigned>(tap[0]))));
  }
  int order;
  int count;
  std::array<int, 4> tap{};
  int step;
};

// Calls fill.template Run<kTapCount, kStep>(block) for the taps' own constants.
template <typename Fill>
void DispatchFill(const Taps& taps, Fill& fill, WordBlock& block) {
  const int key = taps.count * 100 + taps.step;
  switch (key) {
    case 201: fill.template Run<2, 1>(block); break;
    case 202: fill.template Run<2, 2>(block); break;
    case 204: fill.template Run<2, 4>(block); break;
    case 208: fill.template Run<2, 8>(block); break;
    case 402: fill.template Run<4, 2>(block); break;
    case 404: fill.template Run<4, 4>(block); break;
    case 408: fill.template Run<4, 8>(block); break;
    default: assert(!"a tap row of the table"); break;
  }
}

// The register state after each sample, from the all-ones start: bit i of the history is
// the sequence bit i samples back, so its low n bits are the register, stage 1 in bit 0.
class RegisterStates {
 public:
  explicit RegisterStates(const TMlsTaps& row) : taps_(row), mask_((1u << taps_.order) - 1), history_(mask_) {}

  void Fill(WordBlock& block) { DispatchFill(taps_, *this, block); }

  template <int kTapCount, int kStep>
  void Run(WordBlock& block) {
    // Locals: the block's stores could alias the members.
    const std::array<int, 4> tap = taps_.tap;
    const std::uint32_t mask = mask_;
    std::uint64_t history = history_;
    for (std::size_t m = 0; m < kBlock; m += kStep) {
      std::uint64_t fresh = 0;
#pragma GCC unroll 4
      for (int i = 0; i < kTapCount; ++i) fresh ^= history >> (tap[i] - kStep);
      history = (history << kStep) | (fresh & ((1u << kStep) - 1));
#pragma GCC unroll 8
      for (int q = 0; q < kStep; ++q) block[m + q] = static_cast<std::uint32_t>(history >> (kStep - 1 - q)) & mask;
    }
    history_ = history;
  }

 private:
  Taps taps_;
  std::uint32_t mask_;
  std::uint64_t history_;
};

// The bin of lag L − j for j = 1, 2, …, L. These bins step as d_(j+1) = (d_j >> 1) XOR
// (the tap mask if bit 0 of d_j is set), from d_0 = 1. With u_j the window of bit 0 of
// d_j … d_(j+n−1) (d_j's in bit 0), d_j = u_j XOR (u_j << t) over the taps t < n, within n
// bits; bit 0 of the bins obeys the recurrence, so the window slides like the register.
class LagBins {
 public:
  explicit LagBins(const TMlsTaps& row) : taps_(row), mask_((1u << taps_.order) - 1) {
    const std::uint32_t feedback = MlsTapMask(row);
    std::uint32_t bin = 1;
    for (int q = 0; q < taps_.order; ++q) {
      bin = (bin >> 1) ^ ((bin & 1u) ? feedback : 0u);
      future_ |= std::uint64_t{bin & 1u} << q;
    }
  }

  void Fill(WordBlock& block) { DispatchFill(taps_, *this, block); }

  template <int kTapCount, int kStep>
  void Run(WordBlock& block) {
    // Locals: the block's stores could alias the members.
    const std::array<int, 4> tap = taps_.tap;
    const std::uint32_t mask = mask_;
    const int order = taps_.order;
    std::uint64_t future = future_;
    for (std::size_t m = 0; m < kBlock; m += kStep) {
      std::uint64_t fresh = 0;
#pragma GCC unroll 4
      for (int i = 0; i < kTapCount; ++i) fresh ^= future >> (order - tap[i]);
      const std::uint64_t bits = future | ((fresh & ((1u << kStep) - 1)) << order);
#pragma GCC unroll 8
      for (int q = 0; q < kStep; ++q) {
        const auto window = static_cast<std::uint32_t>(bits >> q);
        std::uint32_t bin = window;
#pragma GCC unroll 4
        for (int i = 0; i < kTapCount - 1; ++i) bin ^= window << tap[i];
        block[m + q] = bin & mask;
      }
      future = bits >> kStep;
    }
    future_ = future;
  }

 private:
  Taps taps_;
  std::uint32_t mask_;
  // Bit q is bit 0 of the bin q places ahead.
  std::uint64_t future_ = 0;
};

// Calls pair(j, w_j, w_(j+1)) for even j and, for an odd count, single(count − 1, w) over
// the words, prefetching the scratch element of each word one block before its use.
template <int kForWrite, typename Words, typename T, typename Pair, typename Single>
void VisitWords(Words& words, std::size_t count, const T* scratch, Pair pair, Single single) {
  WordBlock now, ahead;
  words.Fill(ahead);
  std::size_t start = 0;
  for (; start + kBlock <= count; start += kBlock) {
    now = ahead;
    words.Fill(ahead);
    for (std::size_t i = 0; i < kBlock; i += 2) {
      __builtin_prefetch(scratch + ahead[i], kForWrite);
      __builtin_prefetch(scratch + ahead[i + 1], kForWrite);
      pair(start + i, now[i], now[i + 1]);
    }
  }
  std::size_t i = 0;
  for (; start + i + 1 < count; i += 2) pair(start + i, ahead[i], ahead[i + 1]);
  if (start + i < count) single(start + i, ahead[i]);
}

// Butterflies of the fast Hadamard transform over vectors of one SSE register's worth of
// scratch elements.
template <typename T>
struct HadamardKernels {
  static constexpr std::size_t kLanes = 16 / sizeof(T);
  typedef T Vector __attribute__((vector_size(16)));

  static Vector Load(const T* p) {
    Vector v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void Store(T* p, Vector v) { std::memcpy(p, &v, sizeof v); }

  // The stages of half-widths h, 2h and 4h in one pass; h is a multiple of kLanes.
  static void Radix8(T* x, std::size_t size, std::size_t h) {
    for (T* block = x; block != x + size; block += 8 * h) {
      for (T* p = block; p != block + h; p += kLanes) {
        Vector v[8];
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) v[k] = Load(p + k * h);
#pragma GCC unroll 3
        for (int span = 1; span < 8; span *= 2) {
#pragma GCC unroll 8
          for (int k = 0; k < 8; ++k) {
            if (k & span) continue;
            const Vector sum = v[k] + v[k + span], diff = v[k] - v[k + span];
            v[k] = sum;
            v[k + span] = diff;
          }
        }
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) Store(p + k * h, v[k]);
      }
    }
  }

  // The stages of half-widths h and 2h in one pass; h is a multiple of kLanes.
  static void Radix4(T* x, std::size_t size, std::size_t h) {
    for (T* block = x; block != x + size; block += 4 * h) {
      for (T* p = block; p != block + h; p += kLanes) {
        const Vector a = Load(p), b = Load(p + h), c = Load(p + 2 * h), d = Load(p + 3 * h);
        const Vector sumAb = a + b, diffAb = a - b, sumCd = c + d, diffCd = c - d;
        Store(p, sumAb + sumCd);
        Store(p + h, diffAb + diffCd);
        Store(p + 2 * h, sumAb - sumCd);
        Store(p + 3 * h, diffAb - diffCd);
      }
    }
  }

  // The stage of half-width h; h is a multiple of kLanes.
  static void Radix2(T* x, std::size_t size, std::size_t h) {
    for (T* block = x; block != x + size; block += 2 * h) {
      for (T* p = block; p != block + h; p += kLanes) {
        const Vector a = Load(p), b = Load(p + h);
        Store(p, a + b);
        Store(p + h, a - b);
      }
    }
  }

  // Every stage of a block that fits the L1 cache: the two narrowest on single elements,
  // then three at a time.
  static void Small(T* x, std::size_t size) {
    static_assert(kLanes <= 4);
    for (T* p = x; p != x + size; p += 4) {
      const T sum01 = p[0] + p[1], diff01 = p[0] - p[1], sum23 = p[2] + p[3], diff23 = p[2] - p[3];
      p[0] = sum01 + sum23;
      p[1] = diff01 + diff23;
      p[2] = sum01 - sum23;
      p[3] = diff01 - diff23;
    }
    std::size_t h = 4;
    for (; 8 * h <= size; h *= 8) Radix8(x, size, h);
    if (4 * h == size) Radix4(x, size, h);
    if (2 * h == size) Radix2(x, size, h);
  }
};

// Unnormalised fast Hadamard transform in natural order, in place; size a power of two
// ≥ 4. Each eighth is transformed first, so the stages run on blocks that stay in a cache
// level; every element still sees the butterflies of the plain stage-by-stage loop in order.
template <typename T>
void Hadamard(T* x, std::size_t size) {
  if (size <= kCacheBlock) {
    HadamardKernels<T>::Small(x, size);
    return;
  }
  const std::size_t eighth = size / 8;
  for (int i = 0; i < 8; ++i) Hadamard(x + i * eighth, eighth);
  HadamardKernels<T>::Radix8(x, size, eighth);
}

// The zero-filled scratch array, tried kAllocationAttempts times; null after the fatal report.
template <typename T>
std::unique_ptr<T[]> AllocateScratch(std::size_t size) {
  for (int attempt = 0; attempt < kAllocationAttempts; ++attempt) {
    if (T* scratch = new (std::nothrow) T[size]()) return std::unique_ptr<T[]>(scratch);
  }
  common::ReportFatal({"Memory allocation failed. Ready to restart", "Sorry for that", common::MessageIcon::Information});
  return nullptr;
}

// Scratch type T, input sample type S.
template <typename T, typename S>
void Correlate(std::uint8_t order, std::span<const S> in, std::span<double> out) {
  const TMlsTaps taps = GetMlsTaps(order);
  assert(taps.count > 0);
  const std::uint32_t size = 1u << order;
  const std::uint32_t length = size - 1;
  assert(in.size() >= length && out.size() >= length);

  const std::unique_ptr<T[]> owned = AllocateScratch<T>(size);
  if (!owned) return;
  T* const scratch = owned.get();

  // Input permutation: in[j] goes to the register state after sample j.
  RegisterStates states(taps);
  const S* const samples = in.data();
  VisitWords<1>(
      states, length, scratch,
      [=](std::size_t j, std::uint32_t first, std::uint32_t second) {
        scratch[first] = static_cast<T>(samples[j]);
        scratch[second] = static_cast<T>(samples[j + 1]);
      },
      [=](std::size_t j, std::uint32_t state) { scratch[state] = static_cast<T>(samples[j]); });

  Hadamard(scratch, size);

  // Output permutation, lag L − 1 first and lag 0 last, two divisions at once.
  typedef double Doubles2 __attribute__((vector_size(16)));
  LagBins bins(taps);
  double* const last = out.data() + length - 1;
  const double divisor = length;
  VisitWords<0>(
      bins, length, scratch,
      [=](std::size_t j, std::uint32_t first, std::uint32_t second) {
        const Doubles2 negated = {-static_cast<double>(scratch[first]), -static_cast<double>(scratch[second])};
        const Doubles2 quotient = negated / divisor;
        *(last - j) = quotient[0];
        *(last - j - 1) = quotient[1];
      },
      [=](std::size_t j, std::uint32_t bin) { *(last - j) = -static_cast<double>(scratch[bin]) / divisor; });
}

}  // namespace

void CorrelateMls(std::uint8_t order, std::span<const double> in, std::span<double> out) {
  Correlate<double>(order, in, out);
}

void CorrelateMlsSamples(std::uint8_t order, std::span<const std::int16_t> in, std::span<double> out) {
  // 32-bit sums up to order 16, where L × 32768 < 2^31 bounds every one (and they are some
  // 10 % faster there); 64-bit sums from order 17, where 32 bits would overflow.
  if (order <= 16) {
    Correlate<std::int32_t>(order, in, out);
  } else {
    Correlate<std::int64_t>(order, in, out);
  }
}

}  // namespace quarvel::dsp
