#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <vector>

namespace quarvel::measure {

// Runs before every attempt to allocate a measurement buffer, with the buffer's size in
// bytes. A test makes it throw std::bad_alloc to stand for an exhausted heap; an empty probe
// does nothing.
using AllocationProbe = std::function<void(std::size_t bytes)>;

constexpr int kAllocationAttempts = 5;

// The fatal "Memory Allocation Error, Ready for Restart" box; the program ends after it.
void ReportAllocationFailure();

// Replaces `buffer` by `count` zeros, releasing the old one first, with up to five attempts.
// When all five fail it reports the fatal box and returns false (which happens only when the
// fatal handler returns, as a test's recorder does); `buffer` is then empty.
template <typename T>
bool AllocateZeroed(std::vector<T>& buffer, std::size_t count, const AllocationProbe& probe) {
  std::vector<T>().swap(buffer);
  for (int attempt = 0; attempt < kAllocationAttempts; ++attempt) {
    try {
      if (probe) probe(count * sizeof(T));
      buffer.assign(count, T{});
      return true;
    } catch (const std::bad_alloc&) {
      std::vector<T>().swap(buffer);
    }
  }
  ReportAllocationFailure();
  return false;
}

}  // namespace quarvel::measure
