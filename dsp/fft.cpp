#include "dsp/fft.h"
#include "dsp/fft_memory.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "common/fatal.h"

namespace quarvel::dsp {
namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

struct Engine {
  int size = 0;
  std::uint8_t lastStage = 0;
  FftMemory<double> cosine;
  FftMemory<double> sine;
  // For each group of four points of the half-size transform, the input point that bit
  // reversal puts at its start.
  FftMemory<std::uint16_t> groupSource;
};

Engine engine;

// The work area, for the life of the process; a transform of N points uses N/2 entries.
alignas(64) double workReal[kMaxFftSize];
alignas(64) double workImag[kMaxFftSize];

// A twiddle depends only on its stage and index, so the tables of every size are prefixes
// of one sequence: it is computed once per process, whole stages at a time, and copied.
struct TwiddleMemo {
  double cosine[kMaxFftSize - 1];
  double sine[kMaxFftSize - 1];
  int count = 0;
};
TwiddleMemo memo;

void* CallocAllocator(std::size_t count, std::size_t size) { return std::calloc(count, size); }
FftAllocator allocator = CallocAllocator;

// Two adjacent butterflies at once: GCC and Clang keep this type in one SSE2 (or NEON)
// register and use scalar code where there is none. Each lane is a plain IEEE double.
using Lanes = double __attribute__((vector_size(2 * sizeof(double))));
constexpr int kLanes = 2;

inline Lanes LoadLanes(const double* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void StoreLanes(double* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

template <class T>
struct Complex {
  T re;
  T im;
};
template <class T>
inline Complex<T> operator+(Complex<T> a, Complex<T> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class T>
inline Complex<T> operator-(Complex<T> a, Complex<T> b) {
  return {a.re - b.re, a.im - b.im};
}
// Twiddle times point, each product and sum rounded to a 64-bit float.
template <class T>
inline Complex<T> Times(Complex<T> w, Complex<T> x) {
  return {w.re * x.re - w.im * x.im, w.re * x.im + w.im * x.re};
}
using Cx = Complex<double>;
using Cx2 = Complex<Lanes>;

inline Cx2 LoadPoints(const double* re, const double* im, int i) { return {LoadLanes(re + i), LoadLanes(im + i)}; }
inline void StorePoints(double* re, double* im, int i, Cx2 x) {
  StoreLanes(re + i, x.re);
  StoreLanes(im + i, x.im);
}

bool IsLegalSize(int size) { return size >= 2 && size <= kMaxFftSize && std::has_single_bit(unsigned(size)); }

void ExtendMemo(int entries) {
  for (int le = memo.count + 1; memo.count < entries; le *= 2) {
    const double step = static_cast<double>(kPi / le);
    for (int j = 0; j < le; ++j) {
      const long double theta = static_cast<double>(step - (j + 1) * static_cast<long double>(step));
      memo.cosine[le - 1 + j] = static_cast<double>(std::cos(theta));
      memo.sine[le - 1 + j] = static_cast<double>(std::sin(theta));
    }
    memo.count = 2 * le - 1;
  }
}

// Bit reversal of the half-size index, taken for the starts of groups of four: the start
// of group g holds point reverse(g) over the index's low (M − 2) bits.
void FillGroupSources(std::uint16_t* source, int groups) {
  const int bits = std::countr_zero(unsigned(groups));
  source[0] = 0;
  for (int g = 1; g < groups; ++g) {
    source[g] = static_cast<std::uint16_t>((source[g >> 1] >> 1) | ((g & 1) << (bits - 1)));
  }
}

long double Mean(const double* x, int n) {
  long double sum = 0.0L;
  for (int i = 0; i < n; ++i) sum += x[i];
  return sum / n;
}

// The N real points as N/2 complex ones z[n] = x[2n] + i·x[2n + 1], mean removed.
inline Cx Point(const double* x, long double mean, int n) {
  return {static_cast<double>(x[2 * n] - mean), static_cast<double>(x[2 * n + 1] - mean)};
}

// Loads the points in bit-reversed order and runs the first two stages, whose twiddles
// are 1 and −i, on the way.
void LoadFirstStages(const double* x, long double mean, int half, const std::uint16_t* groupSource) {
  double* re = workReal;
  double* im = workImag;
  const int quarter = half / 4;
  for (int g = 0; g < quarter; ++g) {
    const int source = groupSource[g];
    const Cx p0 = Point(x, mean, source);
    const Cx p1 = Point(x, mean, source + 2 * quarter);
    const Cx p2 = Point(x, mean, source + quarter);
    const Cx p3 = Point(x, mean, source + 3 * quarter);
    const Cx a0 = p0 + p1, a1 = p0 - p1, a2 = p2 + p3, a3 = p2 - p3;
    const int b = 4 * g;
    re[b] = a0.re + a2.re;
    im[b] = a0.im + a2.im;
    re[b + 2] = a0.re - a2.re;
    im[b + 2] = a0.im - a2.im;
    re[b + 1] = a1.re + a3.im;
    im[b + 1] = a1.im - a3.re;
    re[b + 3] = a1.re - a3.im;
    im[b + 3] = a1.im + a3.re;
  }
}

// Half sizes 1 and 2, too small for groups of four.
void LoadTinySize(const double* x, long double mean, int half) {
  const Cx p0 = Point(x, mean, 0);
  if (half == 1) {
    workReal[0] = p0.re;
    workImag[0] = p0.im;
    return;
  }
  const Cx p1 = Point(x, mean, 1);
  workReal[0] = p0.re + p1.re;
  workImag[0] = p0.im + p1.im;
  workReal[1] = p0.re - p1.re;
  workImag[1] = p0.im - p1.im;
}

// One radix-2 stage of half-width le ≥ 4; its twiddles start at table position le − 1.
void Radix2Stage(int half, int le, const double* cosine, const double* sine) {
  const double* c = cosine + le - 1;
  const double* w = sine + le - 1;
  for (int base = 0; base < half; base += 2 * le) {
    for (int t = 0; t < le; t += kLanes) {
      const int i = base + t, p = i + le;
      const Cx2 x = LoadPoints(workReal, workImag, i);
      const Cx2 y = Times(LoadPoints(c, w, t), LoadPoints(workReal, workImag, p));
      StorePoints(workReal, workImag, i, x + y);
      StorePoints(workReal, workImag, p, x - y);
    }
  }
}

// The radix-2 stages of half-width le and 2·le in one pass over the work area, with the
// same operations and twiddles as two separate passes.
void Radix2PairStage(int half, int le, const double* cosine, const double* sine) {
  const double* c1 = cosine + le - 1;
  const double* w1 = sine + le - 1;
  const double* c2 = cosine + 2 * le - 1;
  const double* w2 = sine + 2 * le - 1;
  for (int base = 0; base < half; base += 4 * le) {
    for (int t = 0; t < le; t += kLanes) {
      const int i0 = base + t, i1 = i0 + le, i2 = i1 + le, i3 = i2 + le;
      const Cx2 first = LoadPoints(c1, w1, t);
      const Cx2 x0 = LoadPoints(workReal, workImag, i0);
      const Cx2 x2 = LoadPoints(workReal, workImag, i2);
      const Cx2 t1 = Times(first, LoadPoints(workReal, workImag, i1));
      const Cx2 t3 = Times(first, LoadPoints(workReal, workImag, i3));
      const Cx2 a0 = x0 + t1, a1 = x0 - t1, a2 = x2 + t3, a3 = x2 - t3;
      const Cx2 u = Times(LoadPoints(c2, w2, t), a2);
      const Cx2 v = Times(LoadPoints(c2, w2, t + le), a3);
      StorePoints(workReal, workImag, i0, a0 + u);
      StorePoints(workReal, workImag, i2, a0 - u);
      StorePoints(workReal, workImag, i1, a1 + v);
      StorePoints(workReal, workImag, i3, a1 - v);
    }
  }
}

// Turns the half-size transform Z in the work area into bins 0 … N/2 of the real one:
// X[k] = A + W^k·B with A = (Z[k] + conj Z[N/2 − k]) / 2, B = (Z[k] − conj Z[N/2 − k]) / 2i,
// and W^k = e^(−2πik/N) from the last stage's table entries.
template <class Emit>
void SplitBins(int half, const double* cosine, const double* sine, Emit& emit) {
  const double* re = workReal;
  const double* im = workImag;
  emit(0, re[0] + im[0], 0.0);
  emit(half, re[0] - im[0], 0.0);
  const double* c = cosine + half - 1;
  const double* w = sine + half - 1;
  for (int k = 1; k <= half / 2; ++k) {
    const int j = half - k;
    const Cx a = {0.5 * (re[k] + re[j]), 0.5 * (im[k] - im[j])};
    const Cx b = {0.5 * (im[k] + im[j]), 0.5 * (re[j] - re[k])};
    const Cx wb = Times({c[k], w[k]}, b);
    emit(k, a.re + wb.re, a.im + wb.im);
    // The mirrored bin is conj(A − W^k·B): it needs no twiddle of its own.
    if (j != k) emit(j, a.re - wb.re, wb.im - a.im);
  }
}

// Calls emit(k, re, im) once for each bin k = 0 … N/2 of the prepared size.
template <class Emit>
void Transform(std::span<const double> input, Emit emit) {
  const int n = engine.size;
  assert(input.size() >= std::size_t(n));
  const int half = n / 2;
  // After a failed preparation the transform is that of silence: every bin is 0.
  if (!engine.cosine) {
    for (int k = 0; n > 0 && k <= half; ++k) emit(k, 0.0, 0.0);
    return;
  }
  const double* cosine = engine.cosine.get();
  const double* sine = engine.sine.get();
  const long double mean = Mean(input.data(), n);
  const int stages = engine.lastStage;  // of the half-size transform
  if (stages < 2) {
    LoadTinySize(input.data(), mean, half);
  } else {
    LoadFirstStages(input.data(), mean, half, engine.groupSource.get());
  }
  int s = 2;
  for (; s + 1 < stages; s += 2) Radix2PairStage(half, 1 << s, cosine, sine);
  if (s < stages) Radix2Stage(half, 1 << s, cosine, sine);
  SplitBins(half, cosine, sine, emit);
}

}  // namespace

void PrepareFft(std::uint16_t size) {
  const int n = size;
  // A size that is not a power of two would index past the tables: as illegal as a large one.
  if (!IsLegalSize(n)) {
    common::ReportFatal({"ILLEGAL FFT SIZE", "FFT CREATION ERROR", common::MessageIcon::Error});
    return;
  }
  engine.size = n;
  // Release before allocating, so that at most one set of tables is held.
  engine.cosine.reset();
  engine.sine.reset();
  engine.groupSource.reset();
  const int groups = std::max(1, n / 8);
  engine.cosine = AllocateFftMemory<double>(std::size_t(n));
  engine.sine = AllocateFftMemory<double>(std::size_t(n));
  engine.groupSource = AllocateFftMemory<std::uint16_t>(std::size_t(groups));
  if (!engine.cosine || !engine.sine || !engine.groupSource) {
    // All or none: the transform tells a failed preparation by the missing cosine table.
    engine.cosine.reset();
    engine.sine.reset();
    engine.groupSource.reset();
    common::ReportNotice({"Memory allocation failed", "FFT Preparation", common::MessageIcon::None});
    return;
  }
  engine.lastStage = static_cast<std::uint8_t>(std::countr_zero(unsigned(n)) - 1);
  ExtendMemo(n - 1);
  std::copy_n(memo.cosine, n - 1, engine.cosine.get());
  std::copy_n(memo.sine, n - 1, engine.sine.get());
  FillGroupSources(engine.groupSource.get(), groups);
}

int PreparedFftSize() { return engine.size; }

void FftComplex(std::span<const double> input, std::span<TComplexBin> output) {
  assert(output.size() > std::size_t(engine.size / 2));
  Transform(input, [&output](int k, double re, double im) { output[std::size_t(k)] = {re, im}; });
}

void FftMagPhase(std::span<const double> input, std::span<TMagPhaseBin> output) {
  assert(output.size() > std::size_t(engine.size / 2));
  Transform(input, [&output](int k, double re, double im) {
    output[std::size_t(k)] = {Magnitude(re, im), PhaseAngle(re, im)};
  });
}

double PhaseAngle(double re, double im) {
  if (re == 0.0) return static_cast<double>(im > 0.0 ? kPi / 2 : -kPi / 2);
  // One rounded quotient and one library arctangent stay within an ulp of the extended-
  // precision result at a third of its cost, which the per-bin phase of every bin pays.
  const double f = std::atan(im / re);
  if (im > 0.0 && re < 0.0) return static_cast<double>(f + kPi);
  if (im < 0.0 && re < 0.0) return static_cast<double>(f - kPi);
  return f;
}

double Magnitude(double re, double im) {
  const long double r = re;
  const long double i = im;
  return static_cast<double>(std::sqrt(r * r + i * i));
}

FftEngineView InspectFftEngine() {
  FftEngineView view{engine.size, engine.lastStage, {}, {}};
  if (engine.cosine) {
    view.cosine = {engine.cosine.get(), std::size_t(engine.size)};
    view.sine = {engine.sine.get(), std::size_t(engine.size)};
  }
  return view;
}

FftAllocator SetFftAllocator(FftAllocator replacement) {
  return std::exchange(allocator, replacement ? replacement : CallocAllocator);
}

void* AllocateFftBytes(std::size_t count, std::size_t size) { return allocator(count, size); }

}  // namespace quarvel::dsp
