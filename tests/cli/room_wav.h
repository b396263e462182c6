#pragma once

#include <filesystem>
#include <vector>

#include "tests/support/decaying_noise.h"
#include "tests/support/sndfile_write.h"

namespace quarvel::testing {

// DecayingNoise as 32-bit floats, what a WAV file holds of it.
inline std::vector<float> RoomSamples(double t60, double seconds, double floorDb, unsigned seed) {
  const std::vector<double> x = DecayingNoise(t60, seconds, floorDb, seed);
  return {x.begin(), x.end()};
}

// Writes the samples as a mono 32-bit float WAV at kRoomRate through libsndfile.
inline void WriteFloatWav(const std::filesystem::path& path, const std::vector<float>& samples) {
  WriteWithLibsndfile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, kRoomRate, {samples.begin(), samples.end()});
}

}  // namespace quarvel::testing
