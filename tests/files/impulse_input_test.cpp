/*
 * Tests the reader that turns a WAV, a time file or plain text into one channel of samples at a
 * known rate. It tells the kinds apart by content, picks a channel, settles the rate and fits the
 * samples to a power of two, 131072 at most, by padding or cutting; what it changed or assumed
 * goes into a note. For WAVs, libsndfile supplies the expected samples. A failed read has no file
 * and an error that names the path and the offending value.
 */
#include "files/impulse_input.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/time_file.h"
#include "files/wav_float.h"
#include "tests/support/sndfile_write.h"
#include "tests/support/temp_dir.h"

namespace quarvel::testing {
namespace {

using namespace files;

// Uniform noise repeated by its seed. Callers that write PCM keep the scale below 1, libsndfile's
// full scale, so nothing clips.
std::vector<double> Noise(std::size_t n, unsigned seed, double scale) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-scale, scale);
  std::vector<double> x(n);
  for (double& v : x) v = uniform(random);
  return x;
}

// What libsndfile reads from the file: one channel, in 16-bit units for PCM, as stored for float.
std::vector<double> ReadWithLibsndfile(const std::filesystem::path& path, int channel) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  // An ASSERT cannot be used in a function that returns a value, so the failure is recorded above
  // and the function leaves here before using the null handle.
  if (file == nullptr) return {};
  const int subtype = info.format & SF_FORMAT_SUBMASK;
  const bool isFloat = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
  std::vector<double> all(static_cast<std::size_t>(info.frames * info.channels));
  sf_read_double(file, all.data(), static_cast<sf_count_t>(all.size()));
  sf_close(file);
  std::vector<double> one;
  // Channels count from one and the samples are interleaved: channel 2 of 3 takes indices 1, 4, 7
  // and so on.
  for (std::size_t i = static_cast<std::size_t>(channel - 1); i < all.size(); i += static_cast<std::size_t>(info.channels)) {
    // libsndfile scales PCM to ±1. Multiplying by 32768 loses nothing, being a power of two, and
    // keeps the finer steps of wider samples: 256 in 24 bits becomes 1.0, and 1 becomes 1/256.
    one.push_back(isFloat ? all[i] : all[i] * 32768.0);
  }
  return one;
}

TEST(ImpulseInputTest, ReadsEveryWidthAndChannelAsLibsndfileDoes) {
  TempDir dir;
  struct Case {
    const char* name;
    int format;
    int channels;
    std::optional<std::uint16_t> channel;
    int expectedChannel;
  };
  // Where no channel is asked for, a mono file gives its only one and a stereo file the second,
  // which carries the measurement. The file with three channels names its choice.
  const Case cases[] = {
      {"pcm16 mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, std::nullopt, 1},
      {"pcm24 stereo, the measurement channel", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, std::nullopt, 2},
      {"pcm24 stereo, left", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 1, 1},
      {"pcm32 stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2, std::nullopt, 2},
      {"float stereo", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 1, 1},
      {"double mono", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, std::nullopt, 1},
      {"extensible float, 3 channels", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 3, 3, 3},
      {"extensible pcm24", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 1, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "x.wav";
    // The writer takes interleaved samples, so 5000 frames need 5000 values for each channel.
    WriteWithLibsndfile(path, c.format, c.channels, 96000, Noise(5000 * static_cast<std::size_t>(c.channels), 11, 0.9));
    const FileRead<ImpulseInput> read = ReadImpulseInput(path, {.channel = c.channel});
    ASSERT_TRUE(read.file) << read.error;
    const std::vector<double> want = ReadWithLibsndfile(path, c.expectedChannel);
    ASSERT_EQ(read.file->time.samples.size(), 8192u);
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(read.file->time.samples[i], want[i]) << i;
    // 5000 is rounded up to the next power of two, 8192, and the 3192 added samples must be zero.
    for (std::size_t i = want.size(); i < 8192; ++i) ASSERT_EQ(read.file->time.samples[i], 0.0) << i;
    EXPECT_EQ(read.file->time.rateRecord, 96000.0);  // the file's rate, beyond the SAMPLERATE items
    EXPECT_EQ(read.file->channels, c.channels);
    EXPECT_NE(read.file->note.find("5000 samples padded with zeros to 8192"), std::string::npos) << read.file->note;
  }
}

TEST(ImpulseInputTest, ReadsWhatSoxWrites) {
  TempDir dir;
  const auto path = dir / "sox.wav";
  // Makes 0.1 s of stereo with 440 Hz on the left and 1000 Hz on the right, so taking the wrong
  // channel would show. The test needs sox on the path: without it the command returns non-zero
  // and the assertion below fails.
  const std::string command = "sox -n -r 44100 -b 24 -c 2 -e signed-integer '" + path.string() +
                              "' synth 0.1 sine 440 sine 1000 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const FileRead<ImpulseInput> read = ReadImpulseInput(path, {});
  ASSERT_TRUE(read.file) << read.error;
  // Channel 2 is the one the reader takes from a stereo file by default; 0.1 s at 44100 Hz is 4410
  // samples.
  const std::vector<double> want = ReadWithLibsndfile(path, 2);
  ASSERT_EQ(want.size(), 4410u);
  for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(read.file->time.samples[i], want[i]) << i;
  EXPECT_EQ(read.file->time.sampleRate, 44100);
}

TEST(ImpulseInputTest, A67200SampleFloatWavIsPaddedAsAPowerOfTwoFileHoldsIt) {
  TempDir dir;
  std::vector<double> x = Noise(67200, 5, 0.01);
  // Far above the noise of 0.01, so the peak is certain; index 480 is reported as position 481.
  x[480] = 0.9;
  WriteWithLibsndfile(dir / "long.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, x);
  std::vector<double> padded = x;
  padded.resize(131072, 0.0);
  WriteWithLibsndfile(dir / "pow2.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, padded);
  const FileRead<ImpulseInput> a = ReadImpulseInput(dir / "long.wav", {});
  const FileRead<ImpulseInput> b = ReadImpulseInput(dir / "pow2.wav", {});
  ASSERT_TRUE(a.file) << a.error;
  ASSERT_TRUE(b.file) << b.error;
  EXPECT_EQ(a.file->time.samples, b.file->time.samples);
  // 131072 = 2^17.
  EXPECT_EQ(a.file->time.mlsItem, 17);
  EXPECT_EQ(a.file->time.peakPosition, 481);
  EXPECT_NE(a.file->note.find("67200 samples padded with zeros to 131072"), std::string::npos) << a.file->note;
  // A length that is already a power of two within the limit needs no change, so the note stays
  // empty.
  EXPECT_EQ(b.file->note, "");
}

TEST(ImpulseInputTest, ALongerFileIsCutAroundThePeak) {
  struct Case {
    std::size_t n, peak, start;
  };
  // The cut starts an eighth of the block, 16384 samples, before the peak, but is held inside the
  // file. A peak at 100000 starts it at 83616; one at 5000 would start it before the file, so 0 is
  // taken; one at 199000 would run past the end, so it starts at 200000 − 131072 = 68928.
  for (const Case& c : {Case{300000, 100000, 100000 - 16384}, Case{200000, 5000, 0}, Case{200000, 199000, 200000 - 131072}}) {
    SCOPED_TRACE(c.peak);
    std::vector<double> x(c.n);
    // A ramp from 0 to 0.999, so a start that is off by a few samples changes the values, while
    // the planted 50 stays the clear peak.
    for (std::size_t i = 0; i < c.n; ++i) x[i] = static_cast<double>(i % 1000) * 1e-3;
    x[c.peak] = 50.0;
    const FittedSamples fitted = FitToBlock(x, "\"f\"");
    ASSERT_EQ(fitted.samples.size(), 131072u);
    for (std::size_t i = 0; i < 131072; ++i) ASSERT_EQ(fitted.samples[i], x[c.start + i]) << i;
    // The note counts samples from one and includes both ends: a start of 83616 reads "83617 ...
    // 214688".
    EXPECT_NE(fitted.note.find(std::to_string(c.n) + " samples cut to the 131072 of the largest MLS size around the peak, samples " +
                               std::to_string(c.start + 1) + " ... " + std::to_string(c.start + 131072)),
              std::string::npos)
        << fitted.note;
  }
}

// The stream is a temporary that closes at the end of the statement, so the file is complete when
// the caller reads it. Binary mode keeps the mixed line ends.
void WriteText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(ImpulseInputTest, TextResponsesTakeTheirRateFromTheHeaderOrTheCaller) {
  TempDir dir;
  // Mixes what the parser must put up with: comment lines, a blank line, both kinds of line end,
  // leading spaces, a plus sign and exponents. Four values remain, padded to the smallest block of
  // 4096.
  WriteText(dir / "ir.txt", "# impulse response\n# Sample rate: 32000 Hz\n\n0.5\r\n-1.25e-3\n  +2\n1e-300\n");
  const FileRead<ImpulseInput> read = ReadImpulseInput(dir / "ir.txt", {});
  ASSERT_TRUE(read.file) << read.error;
  EXPECT_EQ(read.file->time.rateRecord, 32000.0);
  EXPECT_EQ(read.file->time.sampleRate, 32000);
  ASSERT_EQ(read.file->time.samples.size(), 4096u);
  EXPECT_EQ(std::vector<double>(read.file->time.samples.begin(), read.file->time.samples.begin() + 5),
            (std::vector<double>{0.5, -1.25e-3, 2, 1e-300, 0}));
  EXPECT_EQ(read.file->time.peakPosition, 3);
  // Three sources of the rate in falling order: textRate overrides the header's 32000, the header
  // overrides unnamedTextRate, and that last one is used where the text names no rate.
  const FileRead<ImpulseInput> given = ReadImpulseInput(dir / "ir.txt", {.textRate = 44100, .unnamedTextRate = 8000});
  ASSERT_TRUE(given.file) << given.error;
  EXPECT_EQ(given.file->time.rateRecord, 44100.0);
  const FileRead<ImpulseInput> named = ReadImpulseInput(dir / "ir.txt", {.unnamedTextRate = 8000});
  ASSERT_TRUE(named.file) << named.error;
  EXPECT_EQ(named.file->time.rateRecord, 32000.0);
  EXPECT_EQ(named.file->note.find("rate"), std::string::npos) << named.file->note;

  // Without a rate of its own the stand-in is taken, and the note says so beside the padding.
  WriteText(dir / "bare.txt", "1\n-0.5\n");
  const FileRead<ImpulseInput> bare = ReadImpulseInput(dir / "bare.txt", {.unnamedTextRate = 48000});
  ASSERT_TRUE(bare.file) << bare.error;
  EXPECT_EQ(bare.file->time.rateRecord, 48000.0);
  // The two remarks stand on lines of their own, the rate before the padding, with no line break
  // after the last.
  EXPECT_EQ(bare.file->note, "\"" + (dir / "bare.txt").string() + "\" names no sample rate: taken as 48000 Hz\n\"" +
                                 (dir / "bare.txt").string() + "\": 2 samples padded with zeros to 4096");
}

TEST(ImpulseInputTest, AWavIsToldByItsContentAndATimeFileByItsAbsenceWhateverTheName) {
  TempDir dir;
  std::vector<double> x(8192, 0.0);
  // These values survive the float format exactly, and 8192 samples need no padding, so the
  // samples must match and the note must be empty.
  x[99] = -2.5;
  x[300] = 1.25;
  ASSERT_EQ(ExportFloatWav(dir / "ir.qtf", x, {.sampleRate = 48000, .timeOrigin = 0, .software = "Q", .comment = ""}), "");
  const FileRead<ImpulseInput> wav = ReadImpulseInput(dir / "ir.qtf", {});
  ASSERT_TRUE(wav.file) << wav.error;
  EXPECT_EQ(wav.file->time.sampleRate, 48000);
  EXPECT_EQ(wav.file->time.mlsItem, 13);
  EXPECT_EQ(wav.file->time.peakPosition, 100);
  EXPECT_EQ(wav.file->time.samples, x);
  EXPECT_EQ(wav.file->note, "");
  EXPECT_EQ(wav.file->channels, 1);
  ASSERT_EQ(WriteTimeFile(dir / "t.wav", 8000, x), "");
  const FileRead<ImpulseInput> qtf = ReadImpulseInput(dir / "t.wav", {});
  ASSERT_TRUE(qtf.file) << qtf.error;
  EXPECT_EQ(qtf.file->time.sampleRate, 8000);
  EXPECT_EQ(qtf.file->time.samples, x);
}

TEST(ImpulseInputTest, RefusesNamingTheValue) {
  TempDir dir;
  WriteWithLibsndfile(dir / "st.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, Noise(200, 1, 0.5));
  WriteText(dir / "norate.txt", "1\n2\n");
  WriteText(dir / "bad.txt", "# rate 48000\n1\n0.5 0.25\n");
  WriteText(dir / "nan.txt", "# rate 48000\n1\nnan\n");
  WriteText(dir / "empty.txt", "# rate 48000\n");
  // The channel is checked before the missing rate: norate.txt asked for channel 2 must complain
  // of the channel. A rate passed by the caller is checked as well, so −5 is refused instead of
  // used.
  const struct {
    const char* file;
    ImpulseInputOptions options;
    const char* text;
  } cases[] = {
      {"st.wav", {.channel = 3}, "has no channel 3; it has 2"},
      {"st.wav", {.channel = 0}, "has no channel 0; it has 2"},
      {"norate.txt", {}, "names no sample rate"},
      {"norate.txt", {.channel = 2}, "has no channel 2; it has 1"},
      {"norate.txt", {.textRate = -5}, "sample rate of -5"},
      {"bad.txt", {}, "holds \"0.5 0.25\" at line 3, not one number"},
      {"nan.txt", {}, "holds \"nan\" at line 3"},
      {"empty.txt", {}, "holds no sample"},
      {"none.wav", {}, "none.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const FileRead<ImpulseInput> read = ReadImpulseInput(dir / c.file, c.options);
    EXPECT_FALSE(read.file);
    // Both the reason and the file name must appear, so the message can be understood without
    // knowing which call failed.
    EXPECT_NE(read.error.find(c.text), std::string::npos) << read.error;
    EXPECT_NE(read.error.find(c.file), std::string::npos) << read.error;
  }
}

}  // namespace
}  // namespace quarvel::testing
