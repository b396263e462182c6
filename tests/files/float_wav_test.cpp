/*
 * Exercises WAV export and import from both ends: libsndfile reads what the exporter writes, the
 * program's own parser reads it too, and byte sequences built by hand cover odd layouts and
 * refusals. The writers return an empty string on success and a message otherwise; the readers
 * return a FileRead that holds either the file or an error. The last test goes one level up, to
 * the loader that tells a WAV from a time file by its content.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <vector>

#include "files/little_endian.h"
#include "files/wav_export.h"
#include "files/wav_float.h"
#include "files/wav_read.h"
#include "tests/support/temp_dir.h"

namespace quarvel::testing {
namespace {

using namespace files;

// The same seed gives the same samples. A length of 6 or more keeps the two planted values apart,
// since n / 3 is then at least 2; for 8192 samples the large one sits at 2730.
std::vector<double> Response(std::size_t n, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 300.0);
  std::vector<double> x(n);
  for (double& v : x) v = noise(random);
  x[n / 3] = -51234.567891;  // beyond 16 bits: kept unscaled
  x[1] = 1e-30;              // tiny values survive too
  return x;
}

TEST(FloatWav, LibsndfileReadsEverySampleAsWrittenAndTheCuePoint) {
  TempDir dir;
  const auto path = dir / "ir.wav";
  const std::vector<double> x = Response(8192, 378272);
  ASSERT_EQ(ExportFloatWav(path, x, {.sampleRate = 48000, .timeOrigin = 20, .software = "Quarvel",
                                     .comment = "MLS order 13, 4 averages, CORRECT DIRECT"}),
            "");
  // libsndfile expects the format field to be zero when it opens a file for reading.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.samplerate, 48000);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.frames, 8192);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // Room for one sample more than was written: asking for 8193 and getting 8192 shows that nothing
  // follows the data.
  std::vector<float> read(8192 + 1);
  EXPECT_EQ(sf_read_float(file, read.data(), static_cast<sf_count_t>(read.size())), 8192);
  // Rounding to float is the one loss allowed, so both sides are compared exactly after the same
  // cast.
  for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(read[i], static_cast<float>(x[i])) << i;
  std::uint32_t cueCount = 0;
  ASSERT_EQ(sf_command(file, SFC_GET_CUE_COUNT, &cueCount, sizeof cueCount), SF_TRUE);
  EXPECT_EQ(cueCount, 1u);
  SF_CUES cues{};
  ASSERT_EQ(sf_command(file, SFC_GET_CUE, &cues, sizeof cues), SF_TRUE);
  EXPECT_EQ(cues.cue_points[0].position, 20u);
  EXPECT_EQ(cues.cue_points[0].sample_offset, 20u);
  char chunk[4];
  // The chunk id is stored as an integer; copying its four bytes gives the letters, which have no
  // terminator, hence the explicit length of 4 below.
  std::memcpy(chunk, &cues.cue_points[0].fcc_chunk, 4);
  EXPECT_EQ(std::string(chunk, 4), "data");
  EXPECT_STREQ(sf_get_string(file, SF_STR_SOFTWARE), "Quarvel");
  EXPECT_STREQ(sf_get_string(file, SF_STR_COMMENT), "MLS order 13, 4 averages, CORRECT DIRECT");
  sf_close(file);
}

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The empty braces are the end-of-stream iterator. A file that cannot be opened gives no bytes,
  // which the parser refuses as not being RIFF/WAVE.
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FloatWav, WithoutATimeOriginThereIsNoCueChunkAndTheRestReadsAsBefore) {
  TempDir dir;
  const std::vector<double> x = Response(4096, 11);
  ASSERT_EQ(ExportFloatWav(dir / "n.wav", x, {.sampleRate = 44100, .timeOrigin = std::nullopt, .software = "Q",
                                              .comment = "c"}),
            "");
  const std::vector<std::uint8_t> bytes = FileBytes(dir / "n.wav");
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("cue "), std::begin("cue ") + 4), bytes.end());
  SF_INFO info{};
  SNDFILE* file = sf_open((dir / "n.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.frames, 4096);
  std::vector<float> read(4096);
  EXPECT_EQ(sf_read_float(file, read.data(), 4096), 4096);
  for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(read[i], static_cast<float>(x[i])) << i;
  EXPECT_STREQ(sf_get_string(file, SF_STR_COMMENT), "c");
  sf_close(file);
}

// The cue sits where a path without delay lands, and only where a sample is there to carry it.
TEST(FloatWav, AMeasurementsCueAndTextsFollowItsTimeOrigin) {
  struct Case {
    std::int32_t originLag;
    std::int32_t averages;
    std::optional<std::uint32_t> cue;
    std::optional<TFloatWavSweep> sweep;
    const char* comment;
  };
  // A lag of 0 still gets a cue, at the first sample, while −1 lies before the data and gets none.
  // The comment says "1 average" but "2 averages", and a sweep takes the place of the MLS order
  // even though the order is set in every case; its 2.4996 s are shown as 2.5.
  const Case cases[] = {
      {0, 1, 0u, std::nullopt, "Quarvel impulse response, MLS order 14, 1 average, c"},
      {19, 4, 19u, std::nullopt, "Quarvel impulse response, MLS order 14, 4 averages, c"},
      {-1, 2, std::nullopt, std::nullopt, "Quarvel impulse response, MLS order 14, 2 averages, c"},
      {0, 3, 0u, TFloatWavSweep{.seconds = 2.4996, .fromHz = 10.0, .toHz = 14400.0},
       "Quarvel impulse response, exponential sweep of 2.5 s from 10 Hz to 14400 Hz, 3 averages, c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    const TFloatWavInfo info = FloatWavInfo({.sampleRate = 32000,
                                             .originLag = c.originLag,
                                             .mlsOrder = 14,
                                             .averages = c.averages,
                                             .correction = "c",
                                             .sweep = c.sweep});
    EXPECT_EQ(info.sampleRate, 32000u);
    EXPECT_EQ(info.timeOrigin, c.cue);
    EXPECT_EQ(info.software, "Quarvel");
    EXPECT_EQ(info.comment, c.comment);
  }
}

TEST(WavRead, ReadsTheFloatAnd16BitExportsBack) {
  TempDir dir;
  const std::vector<double> x = Response(4096, 7);
  ASSERT_EQ(ExportFloatWav(dir / "f.wav", x, {.sampleRate = 44100, .timeOrigin = 0, .software = "Q", .comment = "c"}), "");
  // The float export keeps the values as they are, while the 16-bit one is scaled by the peak
  // passed last, here the size of the planted sample.
  ASSERT_EQ(ExportWav(dir / "p.wav", 22050, x, 51234.567891), "");
  const FileRead<TWavFile> f = ParseWav(FileBytes(dir / "f.wav"), "f.wav", 131072);
  ASSERT_TRUE(f.file) << f.error;
  EXPECT_EQ(f.file->sampleRate, 44100u);
  ASSERT_EQ(f.file->samples.size(), 4096u);
  for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(f.file->samples[i], static_cast<float>(x[i])) << i;
  const FileRead<TWavFile> p = ParseWav(FileBytes(dir / "p.wav"), "p.wav", 131072);
  ASSERT_TRUE(p.file) << p.error;
  EXPECT_EQ(p.file->sampleRate, 22050u);
  // Index 4096 / 3 = 1365 holds the planted peak. Divided by the peak given to the export it is
  // −1, which lands on −32766.
  EXPECT_EQ(p.file->samples[4096 / 3], -32766.0);
  // The parser must hand back the stored integers unscaled, so they are compared with the
  // exporter's own conversion.
  const std::vector<std::int16_t> expected = WavSamples(x, 51234.567891);
  for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(p.file->samples[i], expected[i]) << i;
}

// A RIFF/WAVE of the given chunks, sizes as written.
std::vector<std::uint8_t> Riff(std::initializer_list<std::pair<std::string, std::vector<std::uint8_t>>> chunks) {
  // The four size bytes after RIFF stay 0 whatever follows; the parser accepts such files, so it
  // does not rely on that field.
  std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const auto& [id, body] : chunks) {
    out.insert(out.end(), id.begin(), id.end());
    // The size counts the body alone, without the pad byte added below.
    AppendLittleEndian(out, body.size(), 4);
    out.insert(out.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets: a body of 3 bytes takes 8 + 3 + 1 = 12 bytes in the file.
    if (body.size() % 2 != 0) out.push_back(0);
  }
  return out;
}

// Builds the 16-byte PCM form of the chunk. The byte rate and the frame size follow from the other
// fields: 8000 Hz, mono, 16 bits give 16000 bytes a second and 2 bytes a frame.
std::vector<std::uint8_t> Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  std::vector<std::uint8_t> f;
  AppendLittleEndian(f, tag, 2);
  AppendLittleEndian(f, channels, 2);
  AppendLittleEndian(f, rate, 4);
  AppendLittleEndian(f, rate * channels * bits / 8, 4);
  AppendLittleEndian(f, channels * bits / 8, 2);
  AppendLittleEndian(f, bits, 2);
  return f;
}

TEST(WavRead, SkipsUnknownChunksAndTakesDataBeforeFmt) {
  // The odd length brings in a pad byte; a parser that forgot it would read the next chunk id one
  // byte off.
  const std::vector<std::uint8_t> odd = {1, 2, 3};
  // Little-endian pairs: 01 00 is 1, FF FF is −1 and 00 80 is −32768. With data placed first, the
  // format is not yet known when these bytes are met.
  const std::vector<std::uint8_t> data = {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80};
  const FileRead<TWavFile> read =
      ParseWav(Riff({{"JUNK", odd}, {"data", data}, {"fmt ", Fmt(1, 1, 8000, 16)}}), "w", 16);
  ASSERT_TRUE(read.file) << read.error;
  EXPECT_EQ(read.file->sampleRate, 8000u);
  EXPECT_EQ(read.file->samples, (std::vector<double>{1, -1, -32768}));
}

TEST(WavRead, RefusesWhatItCannotRead) {
  const std::vector<std::uint8_t> two = {0, 0, 0, 0};
  std::vector<std::uint8_t> nan;
  // The bit pattern of a quiet NaN in a 32-bit float.
  AppendLittleEndian(nan, 0x7FC00000, 4);
  std::vector<std::uint8_t> cut = Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", two}});
  // The header still announces 4 bytes of data, but 3 are left.
  cut.pop_back();
  std::vector<std::uint8_t> shortFmt = Fmt(1, 1, 8000, 16);
  // Fourteen bytes end just before the bits field, so the sample width is missing.
  shortFmt.resize(14);
  // Each entry breaks one thing and leaves the rest valid, so the expected words point at that
  // fault. The 24-bit data is one whole sample, to be refused for its width and not its length; 34
  // bytes of 16-bit data are 17 samples against the limit of 16. Sample positions in messages
  // count from one.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* expected;
  } cases[] = {
      {"empty", {}, "is not a RIFF/WAVE file"},
      {"data runs past the end", cut, "\"data\" chunk of 4 bytes that runs past the end"},
      {"no fmt", Riff({{"data", two}}), "has no \"fmt \" chunk"},
      {"no data", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}}), "has no \"data\" chunk"},
      {"short fmt", Riff({{"fmt ", shortFmt}, {"data", two}}), "too short"},
      {"24-bit", Riff({{"fmt ", Fmt(1, 1, 8000, 24)}, {"data", {0, 0, 0}}}), "only 16-bit PCM and 32-bit float"},
      {"stereo", Riff({{"fmt ", Fmt(1, 2, 8000, 16)}, {"data", two}}), "has 2 channels, not one"},
      {"half a sample", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", {0, 0, 0}}}), "not a whole number of samples"},
      {"no samples", Riff({{"fmt ", Fmt(3, 1, 8000, 32)}, {"data", {}}}), "holds no samples"},
      {"too many", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", std::vector<std::uint8_t>(34)}}),
       "holds 17 samples, more than the 16"},
      {"NaN", Riff({{"fmt ", Fmt(3, 1, 8000, 32)}, {"data", nan}}), "not a finite number at sample 1"},
      {"rate 0", Riff({{"fmt ", Fmt(1, 1, 0, 16)}, {"data", two}}), "sample rate of 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FileRead<TWavFile> read = ParseWav(c.bytes, "x.wav", 16);
    EXPECT_FALSE(read.file);
    EXPECT_NE(read.error.find("\"x.wav\""), std::string::npos) << read.error;
    EXPECT_NE(read.error.find(c.expected), std::string::npos) << read.error;
  }
}

// The two names are swapped on purpose: the WAV is called .qtf and the time file .wav, so a loader
// that went by the extension would fail on both.
TEST(WavRead, TheTimeFileLoaderTakesAWavByContentAndAQtfAsBefore) {
  TempDir dir;
  std::vector<double> x(8192, 0.0);
  // Both values are exact in a float, so the whole vector can be compared for equality after the
  // trip through a float WAV.
  x[99] = -2.5;
  x[300] = 1.25;
  ASSERT_EQ(ExportFloatWav(dir / "ir.qtf", x, {.sampleRate = 48000, .timeOrigin = 0, .software = "Q", .comment = ""}), "");
  const FileRead<TTimeFile> wav = ReadWavOrTimeFile(dir / "ir.qtf");
  ASSERT_TRUE(wav.file) << wav.error;
  EXPECT_EQ(wav.file->sampleRate, 48000);
  EXPECT_EQ(wav.file->order, 13);
  EXPECT_EQ(wav.file->mlsItem, 13);
  // The peak is the largest magnitude, 2.5 for the sample of −2.5, and its position counts from
  // one: index 99 gives 100. The order 13 comes from 8192 = 2^13.
  EXPECT_EQ(wav.file->peak, 2.5);
  EXPECT_EQ(wav.file->peakPosition, 100);
  EXPECT_EQ(wav.file->samples, x);
  ASSERT_EQ(WriteTimeFile(dir / "t.wav", 8000, x), "");
  const FileRead<TTimeFile> qtf = ReadWavOrTimeFile(dir / "t.wav");
  ASSERT_TRUE(qtf.file) << qtf.error;
  EXPECT_EQ(qtf.file->sampleRate, 8000);
  EXPECT_EQ(qtf.file->samples, x);
  const FileRead<TTimeFile> missing = ReadWavOrTimeFile(dir / "none.wav");
  EXPECT_FALSE(missing.file);
  EXPECT_NE(missing.error.find("none.wav"), std::string::npos);
}

}  // namespace
}  // namespace quarvel::testing
