#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "files/time_file.h"
#include "files/wav_read.h"

// Whatever the bytes, the reader refuses with a text or gives finite samples of a rate,
// no more than asked for; the time file made of them holds as many.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarvel::files;
  constexpr std::size_t kMaxSamples = 4096;  // small, so that the fuzzer reaches the limit
  FileRead<TWavFile> read = ParseWav(std::span<const std::uint8_t>(data, size), "fuzz", kMaxSamples);
  if (!read.file) {
    if (read.error.empty()) std::abort();
    return 0;
  }
  if (read.file->samples.empty() || read.file->samples.size() > kMaxSamples || read.file->sampleRate == 0) std::abort();
  for (double x : read.file->samples) {
    if (!std::isfinite(x)) std::abort();
  }
  const std::size_t count = read.file->samples.size();
  const FileRead<TTimeFile> time = TimeFileFromSamples(read.file->sampleRate, std::move(read.file->samples), "fuzz");
  if (time.file && time.file->samples.size() != count) std::abort();
  return 0;
}
