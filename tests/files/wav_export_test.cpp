/*
 * Checks the WAV export from the inside out: header fields at their byte offsets, scaling of
 * doubles to 16-bit samples, and whole files read back through libsndfile as an independent
 * decoder. The caller supplies the peak that maps to 32766, so the tests compute it from the
 * samples or fix it by hand. A last test interrupts an export and checks that the previous file
 * survives.
 */
#include "files/wav_export.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace quarvel::testing {
namespace {

using namespace files;

// Header fields are little-endian. The top byte is widened to unsigned before the shift, which
// keeps bit 31 out of the sign of an int. The caller must leave room for at + 3 within the header.
std::uint32_t U32At(const std::array<std::uint8_t, kWavHeaderSize>& h, std::size_t at) {
  return h[at] | (h[at + 1] << 8) | (h[at + 2] << 16) | (std::uint32_t{h[at + 3]} << 24);
}
std::uint16_t U16At(const std::array<std::uint8_t, kWavHeaderSize>& h, std::size_t at) {
  return static_cast<std::uint16_t>(h[at] | (h[at + 1] << 8));
}
std::string IdAt(const std::array<std::uint8_t, kWavHeaderSize>& h, std::size_t at) {
  return std::string(h.begin() + static_cast<std::ptrdiff_t>(at), h.begin() + static_cast<std::ptrdiff_t>(at) + 4);
}

TEST(WavExport, HeaderOf4096SamplesAt48000) {
  const auto h = WriteWavHeader(48000, 4096, 1, 16, 0);
  EXPECT_EQ(IdAt(h, 0), "RIFF");
  // The RIFF size leaves out its own 8 leading bytes: 44 + 8192 - 8 = 8228.
  EXPECT_EQ(U32At(h, 4), 36u + 2 * 4096);
  EXPECT_EQ(IdAt(h, 8), "WAVE");
  EXPECT_EQ(IdAt(h, 12), "fmt ");
  EXPECT_EQ(U32At(h, 16), 16u);
  EXPECT_EQ(U16At(h, 20), 1);
  EXPECT_EQ(U16At(h, 22), 1);
  EXPECT_EQ(U32At(h, 24), 48000u);
  EXPECT_EQ(U32At(h, 28), 2u * 48000);
  EXPECT_EQ(U16At(h, 32), 2);
  EXPECT_EQ(U16At(h, 34), 16);
  EXPECT_EQ(IdAt(h, 36), "data");
  EXPECT_EQ(U32At(h, 40), 2u * 4096);
}

TEST(WavExport, ExtraOnlyEntersTheRiffSizeAndStereoCountsItsBlockAlign) {
  const auto h = WriteWavHeader(44100, 10, 2, 16, 6);
  // Two channels of 2 bytes make 4 bytes per frame, so 10 frames are 40 data bytes and the RIFF
  // size is 40 + 36 + 6 = 82. The data size further down stays 40, without the extra 6.
  EXPECT_EQ(U32At(h, 4), 4u * 10 + 36 + 6);
  EXPECT_EQ(U32At(h, 28), 4u * 44100);
  EXPECT_EQ(U16At(h, 32), 4);
  EXPECT_EQ(U16At(h, 34), 16) << "the bits per sample as given";
  EXPECT_EQ(U32At(h, 40), 40u);
}

TEST(WavExport, SamplesScaleThePeakTo32766AndRoundHalvesToEven) {
  struct Case {
    const char* name;
    std::vector<double> x;
    double peak;
    std::vector<std::int16_t> expected;
  };
  // Samples are multiplied by 32766 / peak, so with a peak of 32766 the factor is 1 and the ties
  // show directly. With a peak of 1, a sample of 3 becomes 98298 and is limited to 32767. A NaN
  // gives 0, and so does silence, where the factor would divide by zero.
  const Case cases[] = {
      {"peak and half peak", {1000.0, -1000.0, 500.0, -500.0, 0.0}, 1000.0, {32766, -32766, 16383, -16383, 0}},
      {"ties to even", {2.5, 3.5, -2.5, -3.5, 0.5, 1.5, 32766.0}, 32766.0, {2, 4, -2, -4, 0, 2, 32766}},
      {"odd peak", {0.3, -0.1, 0.05}, 0.3, {32766, -10922, 5461}},
      {"all zero", {0.0, 0.0}, 0.0, {0, 0}},
      {"beyond the peak clips", {3.0, -3.0, std::nan("")}, 1.0, {32767, -32768, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WavSamples(c.x, c.peak), c.expected);
  }
}

TEST(WavExport, ExportsReadBackThroughLibsndfile) {
  struct Case {
    std::uint32_t rate;
    std::size_t samples;
    std::size_t peakAt;
    double peakValue;
  };
  // The peak sits at the start, in the middle or at the end, with both signs, and the lengths run
  // from one sample to 131072.
  const Case cases[] = {
      {48000, 4096, 1234, -400.0}, {44100, 1, 0, 3.0},          {8000, 131072, 131071, 1e4},
      {11025, 8192, 0, -1e-3},     {22050, 16384, 16383, -2e6}, {32000, 4096, 2048, 401.0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples);
    std::mt19937 random(9);
    // The spread is a tenth of the peak, so a random sample beyond the planted one would be a
    // ten-sigma event; the assertion on the peak confirms that none occurred.
    std::normal_distribution<double> gauss(0.0, std::abs(c.peakValue) / 10);
    std::vector<double> x(c.samples);
    for (auto& v : x) v = gauss(random);
    x[c.peakAt] = c.peakValue;
    double peak = 0.0;
    for (double v : x) peak = std::max(peak, std::abs(v));
    ASSERT_EQ(peak, std::abs(c.peakValue));
    // The path is the same for each case, so later exports also have to replace an existing file.
    const auto path = dir / "ir.WAV";
    ASSERT_EQ(ExportWav(path, c.rate, x, peak), "");
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 2 * c.samples);

    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.samplerate, static_cast<int>(c.rate));
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.frames, static_cast<sf_count_t>(c.samples));
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::vector<short> read(c.samples);
    EXPECT_EQ(sf_read_short(file, read.data(), static_cast<sf_count_t>(c.samples)),
              static_cast<sf_count_t>(c.samples));
    sf_close(file);
    EXPECT_EQ(read[c.peakAt], c.peakValue > 0 ? 32766 : -32766);
    // Counting gives one failure message instead of as many as 131072.
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < c.samples; ++i) {
      // lrint rounds halves to even in the default rounding mode. The factor is formed before
      // multiplying, because another order of operations could differ in the last bit and tip a
      // tie.
      if (read[i] != std::lrint(x[i] * (32766.0 / peak))) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u);
  }
}

TEST(WavExport, AFailedExportLeavesTheOldFile) {
  TempDir dir;
  const auto path = dir / "keep.WAV";
  ASSERT_EQ(ExportWav(path, 44100, std::vector<double>{1.0, -0.5}, 1.0), "");
  const auto before = std::filesystem::file_size(path);
  {
    // The new file would need 44 + 2 * 4096 = 8236 bytes. The limit ends with this scope, before
    // the old file is examined.
    const FileSizeLimit limit(1024);  // the export runs out of room part-way
    ASSERT_TRUE(limit.active());
    EXPECT_NE(ExportWav(path, 48000, std::vector<double>(4096, 0.25), 1.0), "");
  }
  // The directory holds exactly one entry, so the interrupted export has cleaned up its partial
  // output.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "nothing left beside it";
  EXPECT_EQ(std::filesystem::file_size(path), before);
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  // The old rate and the two old frames show that the content survived, not merely the file size.
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.frames, 2);
  sf_close(file);
}

}  // namespace
}  // namespace quarvel::testing
