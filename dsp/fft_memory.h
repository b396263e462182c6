#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace quarvel::dsp {

// The engine's tables and the multi-resolution scratch come from this allocator, which
// keeps std::calloc's contract (zero-filled, nullptr on failure, released with std::free).
// Tests install a failing one to reach the failure paths. Returns the previous allocator.
using FftAllocator = void* (*)(std::size_t count, std::size_t size);
FftAllocator SetFftAllocator(FftAllocator allocator);

// `count` zero-filled objects of `size` bytes from the installed allocator, or nullptr.
void* AllocateFftBytes(std::size_t count, std::size_t size);

struct FftMemoryRelease {
  void operator()(void* memory) const noexcept { std::free(memory); }
};
template <class T>
using FftMemory = std::unique_ptr<T[], FftMemoryRelease>;

// `count` zero-filled elements from the installed allocator; empty when it fails.
template <class T>
FftMemory<T> AllocateFftMemory(std::size_t count) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  return FftMemory<T>(static_cast<T*>(AllocateFftBytes(count, sizeof(T))));
}

}  // namespace quarvel::dsp
