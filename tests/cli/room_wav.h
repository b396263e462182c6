#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

namespace quarvel::testing {

inline constexpr int kRoomRate = 48000;

// An impulse response of a room as a plain reader would make it: a little silence, then white
// noise whose energy falls 60 dB in t60 seconds over a noise floor `floorDb` below its start,
// as 32-bit floats. Empty t60: the floor alone, or silence with no floor either.
inline std::vector<float> RoomSamples(double t60, double seconds, double floorDb, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> normal;
  std::vector<float> x(static_cast<std::size_t>(seconds * kRoomRate));
  const double floor = floorDb <= -300 ? 0 : 0.1 * std::pow(10.0, floorDb / 20);
  for (std::size_t n = 100; n < x.size(); ++n) {
    const double t = static_cast<double>(n - 100) / kRoomRate;
    const double decay = t60 > 0 ? 0.1 * std::exp(-3 * std::log(10.0) * t / t60) : 0;
    x[n] = static_cast<float>(normal(random) * decay + floor * normal(random));
  }
  return x;
}

// Writes the samples as a mono 32-bit float WAV through libsndfile.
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
