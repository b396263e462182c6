#pragma once
// WAV fixtures written by libsndfile, a writer of its own, for suites that link it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <vector>

namespace quarvel::testing {

// Writes interleaved frames in `format` (SF_FORMAT_WAV | SF_FORMAT_PCM_24, …); values in ±1
// for PCM, libsndfile's scale.
inline void WriteWithLibsndfile(const std::filesystem::path& path, int format, int channels, int rate,
                                const std::vector<double>& interleaved) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  ASSERT_EQ(sf_write_double(file, interleaved.data(), static_cast<sf_count_t>(interleaved.size())),
            static_cast<sf_count_t>(interleaved.size()));
  sf_close(file);
}

}  // namespace quarvel::testing
