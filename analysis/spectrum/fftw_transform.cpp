/*
 * Wraps FFTW's real and complex transforms behind objects that own their arrays and borrow their
 * plans. Constructing a transform checks the size, allocates the arrays and fetches both
 * directions' plans from a process-wide cache, which makes them on first request. Each transform
 * call then copies the input into the object's arrays, executes the plan there and copies the
 * result out, so it takes no lock. Calls on one object share those arrays and must not overlap.
 */
#include "analysis/spectrum/fftw_transform.h"

#include <fftw3.h>

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace quarvel::analysis {
namespace {

enum class Kind { RealForward, RealInverse, ComplexForward, ComplexInverse };

// Planning is not thread-safe in FFTW, executing a plan on other arrays is: one lock guards
// the cache and the planner. FFTW_ESTIMATE plans at once, so no size ever stalls the window.
class PlanCache {
 public:
  // A function-local static, so the first call constructs it exactly once even when several
  // threads arrive together.
  static PlanCache& Instance() {
    static PlanCache cache;
    return cache;
  }

  // The lock is held from lookup to insertion, so two threads asking for the same new size cannot
  // both plan it. The cache keeps ownership: callers must not destroy the plan.
  fftw_plan Get(Kind kind, std::size_t n) {
    const std::lock_guard lock(mutex_);
    auto found = plans_.find({kind, n});
    if (found != plans_.end()) return found->second;
    fftw_plan plan = Make(kind, n);
    // Thrown before the insertion, so a failed plan is not cached and the next request tries
    // again.
    if (plan == nullptr) throw std::runtime_error("FFTW could not plan a transform of " + std::to_string(n));
    plans_.emplace(std::pair{kind, n}, plan);
    return plan;
  }

  ~PlanCache() {
    for (auto& [key, plan] : plans_) fftw_destroy_plan(plan);
  }

 private:
  // The arrays here serve only for planning and are freed before returning. The plan stays usable
  // because it is later executed on other arrays from fftw_malloc, which have the same alignment,
  // and likewise with separate input and output.
  static fftw_plan Make(Kind kind, std::size_t size) {
    const int n = static_cast<int>(size);
    // A real transform stores only the non-redundant half of the spectrum: 5 bins for 8 points, 4
    // for 7.
    const std::size_t complex_count = kind == Kind::RealForward || kind == Kind::RealInverse ? size / 2 + 1 : size;
    auto* real = static_cast<double*>(fftw_malloc(sizeof(double) * size));
    auto* complex = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * complex_count));
    auto* complex_out = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * complex_count));
    fftw_plan plan = nullptr;
    switch (kind) {
      case Kind::RealForward: plan = fftw_plan_dft_r2c_1d(n, real, complex, FFTW_ESTIMATE); break;
      case Kind::RealInverse: plan = fftw_plan_dft_c2r_1d(n, complex, real, FFTW_ESTIMATE); break;
      case Kind::ComplexForward:
        plan = fftw_plan_dft_1d(n, complex, complex_out, FFTW_FORWARD, FFTW_ESTIMATE);
        break;
      case Kind::ComplexInverse:
        plan = fftw_plan_dft_1d(n, complex, complex_out, FFTW_BACKWARD, FFTW_ESTIMATE);
        break;
    }
    fftw_free(real);
    fftw_free(complex);
    fftw_free(complex_out);
    return plan;
  }

  std::mutex mutex_;
  std::map<std::pair<Kind, std::size_t>, fftw_plan> plans_;
};

// FFTW takes the size as an int; this bound keeps the cast in Make from overflowing.
void CheckSize(std::size_t n) {
  if (n == 0 || n > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2)) {
    throw std::invalid_argument("transform size " + std::to_string(n) + " is out of range");
  }
}

// Fewer values than n pass, since the callers pad them with zeros.
void CheckInput(std::size_t given, std::size_t n) {
  if (given > n) {
    throw std::invalid_argument(std::to_string(given) + " values do not fit a transform of " + std::to_string(n));
  }
}

void CheckOutput(std::size_t given, std::size_t needed) {
  if (given < needed) {
    throw std::invalid_argument("output of " + std::to_string(given) + " values, " + std::to_string(needed) + " needed");
  }
}

// Owns one uninitialised fftw_malloc block. Copying is deleted because two owners would free the
// same block.
template <typename T>
struct FftwArray {
  explicit FftwArray(std::size_t n) : data(static_cast<T*>(fftw_malloc(sizeof(T) * n))) {
    if (data == nullptr) throw std::bad_alloc();
  }
  ~FftwArray() { fftw_free(data); }
  FftwArray(const FftwArray&) = delete;
  FftwArray& operator=(const FftwArray&) = delete;
  T* data;
};

// Both types are a real and an imaginary double in that order, a layout std::complex guarantees.
Complex* AsComplex(fftw_complex* p) { return reinterpret_cast<Complex*>(p); }

}  // namespace

// The plans belong to PlanCache and are not released here; only the arrays are.
struct RealTransform::Buffers {
  explicit Buffers(std::size_t n)
      : real(n), bins(n / 2 + 1),
        forward(PlanCache::Instance().Get(Kind::RealForward, n)),
        inverse(PlanCache::Instance().Get(Kind::RealInverse, n)) {}
  FftwArray<double> real;
  FftwArray<fftw_complex> bins;
  fftw_plan forward;
  fftw_plan inverse;
};

RealTransform::RealTransform(std::size_t n) : n_(n) {
  // Must come before the buffers, whose planning narrows the size to int.
  CheckSize(n);
  buffers_ = std::make_unique<Buffers>(n);
}
// Defaulted here rather than in the header, because unique_ptr needs the complete Buffers to
// delete it.
RealTransform::~RealTransform() = default;
// The source keeps its size but loses its buffers, so it must be assigned to again before it
// transforms anything.
RealTransform::RealTransform(RealTransform&&) noexcept = default;
RealTransform& RealTransform::operator=(RealTransform&&) noexcept = default;

void RealTransform::Forward(std::span<const double> x, std::span<Complex> out) {
  CheckInput(x.size(), n_);
  CheckOutput(out.size(), Bins());
  std::copy(x.begin(), x.end(), buffers_->real.data);
  // The array still holds the previous call's data, from either direction, so the padding has to
  // be written each time.
  std::fill(buffers_->real.data + x.size(), buffers_->real.data + n_, 0.0);
  fftw_execute_dft_r2c(buffers_->forward, buffers_->real.data, buffers_->bins.data);
  std::copy_n(AsComplex(buffers_->bins.data), Bins(), out.begin());
}

void RealTransform::Inverse(std::span<const Complex> bins, std::span<double> out) {
  // Too few bins are refused, not padded as samples are in Forward; extra ones are ignored.
  CheckOutput(bins.size(), Bins());
  CheckOutput(out.size(), n_);
  // c2r overwrites its input, so it always works on the object's own copy.
  std::copy_n(bins.begin(), Bins(), AsComplex(buffers_->bins.data));
  fftw_execute_dft_c2r(buffers_->inverse, buffers_->bins.data, buffers_->real.data);
  // FFTW's inverse is unscaled: four samples of 1 give a DC bin of 4, which comes back as 4 per
  // sample until divided by n.
  const double scale = 1.0 / static_cast<double>(n_);
  for (std::size_t t = 0; t < n_; ++t) out[t] = buffers_->real.data[t] * scale;
}

std::vector<Complex> RealTransform::Forward(std::span<const double> x) {
  std::vector<Complex> out(Bins());
  Forward(x, out);
  return out;
}

std::vector<double> RealTransform::Inverse(std::span<const Complex> bins) {
  std::vector<double> out(n_);
  Inverse(bins, out);
  return out;
}

// Separate input and output arrays match the out-of-place plans from Make.
struct ComplexTransform::Buffers {
  explicit Buffers(std::size_t n)
      : in(n), out(n),
        forward(PlanCache::Instance().Get(Kind::ComplexForward, n)),
        inverse(PlanCache::Instance().Get(Kind::ComplexInverse, n)) {}
  FftwArray<fftw_complex> in;
  FftwArray<fftw_complex> out;
  fftw_plan forward;
  fftw_plan inverse;
};

ComplexTransform::ComplexTransform(std::size_t n) : n_(n) {
  CheckSize(n);
  buffers_ = std::make_unique<Buffers>(n);
}
ComplexTransform::~ComplexTransform() = default;
ComplexTransform::ComplexTransform(ComplexTransform&&) noexcept = default;
ComplexTransform& ComplexTransform::operator=(ComplexTransform&&) noexcept = default;

// The input is fully copied before the output is written, so both spans may be the same storage.
void ComplexTransform::Forward(std::span<const Complex> in, std::span<Complex> out) {
  CheckInput(in.size(), n_);
  CheckOutput(out.size(), n_);
  Complex* work = AsComplex(buffers_->in.data);
  std::copy(in.begin(), in.end(), work);
  std::fill(work + in.size(), work + n_, Complex{});
  fftw_execute_dft(buffers_->forward, buffers_->in.data, buffers_->out.data);
  std::copy_n(AsComplex(buffers_->out.data), n_, out.begin());
}

void ComplexTransform::Inverse(std::span<const Complex> in, std::span<Complex> out) {
  CheckInput(in.size(), n_);
  CheckOutput(out.size(), n_);
  Complex* work = AsComplex(buffers_->in.data);
  std::copy(in.begin(), in.end(), work);
  // A short spectrum is filled up at its end, in the highest indices, not in the middle.
  std::fill(work + in.size(), work + n_, Complex{});
  fftw_execute_dft(buffers_->inverse, buffers_->in.data, buffers_->out.data);
  const double scale = 1.0 / static_cast<double>(n_);
  const Complex* result = AsComplex(buffers_->out.data);
  for (std::size_t t = 0; t < n_; ++t) out[t] = result[t] * scale;
}

// Tries even sizes upwards, from at least 2, dividing out the four primes until nothing else is
// left. For 121 it passes over 122 = 2·61 and 124 = 4·31 and returns 126 = 2·3²·7.
std::size_t FastTransformSize(std::size_t n) {
  for (std::size_t m = std::max<std::size_t>(n + n % 2, 2);; m += 2) {
    std::size_t rest = m;
    for (std::size_t p : {2, 3, 5, 7}) {
      while (rest % p == 0) rest /= p;
    }
    if (rest == 1) return m;
  }
}

}  // namespace quarvel::analysis
