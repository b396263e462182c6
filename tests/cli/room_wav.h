#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <vector>

#include "tests/support/decaying_noise.h"

namespace quarvel::testing {

// DecayingNoise as 32-bit floats, what a WAV file holds of it.
inline std::vector<float> RoomSamples(double t60, double seconds, double floorDb, unsigned seed) {
  const std::vector<double> x = DecayingNoise(t60, seconds, floorDb, seed);
  return {x.begin(), x.end()};
}

// Writes the samples as a mono 32-bit float WAV at kRoomRate through libsndfile.
inline void WriteFloatWav(const std::filesystem::path& path, const std::vector<float>& samples) {
  SF_INFO info{};
  info.samplerate = kRoomRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size())),
            static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}

}  // namespace quarvel::testing
