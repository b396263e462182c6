/*
 * Checks cli::ReadFirFile, which loads filter coefficients from a WAV or a text file and returns
 * either the values or an error text. For WAV input, libsndfile writes the test files and also
 * reads them back as the reference. For text input, a table pairs file contents with the expected
 * taps or message. The last tests cover very long lines and paths that are not regular files.
 */
#include "cli/fir_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sndfile.h>

#include <fstream>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quarvel::testing {
namespace {

// Writes `samples` with libsndfile, the reader's oracle.
void WriteWithSndfile(const std::filesystem::path& path, int format, int channels, const std::vector<double>& samples) {
  // Samples are interleaved, so their number must be a multiple of channels. A failed ASSERT
  // leaves this helper only, not the test that called it.
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  // Maps the range -1 to 1 to the full scale of the integer formats.
  sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
  // Counts single values, not frames: the four values of the stereo test make two frames.
  sf_write_double(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}

// What libsndfile reads back from the file, full scale 1.
std::vector<double> ReadWithSndfile(const std::filesystem::path& path) {
  // libsndfile wants the info cleared before it opens a file for reading.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  // The empty result cannot pass for a good read, as the caller compares it with a non-empty one.
  if (file == nullptr) return {};
  std::vector<double> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_read_double(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
  return samples;
}

TEST(FirFile, WavFilesReadAsLibsndfileWroteThem) {
  const std::vector<double> taps = {0.5, -0.25, 0.125, 0.0, -1.0, 0.75};
  struct Case {
    const char* name;
    int format;
  };
  const Case cases[] = {{"pcm16", SF_FORMAT_PCM_16}, {"pcm24", SF_FORMAT_PCM_24}, {"pcm32", SF_FORMAT_PCM_32},
                        {"float", SF_FORMAT_FLOAT},  {"double", SF_FORMAT_DOUBLE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The upper-case extension shows that the file type is recognised whatever the case of its
    // letters.
    const auto path = dir / (std::string(c.name) + ".WAV");
    WriteWithSndfile(path, c.format, 1, taps);
    const auto read = cli::ReadFirFile(path);
    ASSERT_EQ(read.error, "");
    ASSERT_TRUE(read.file);
    // Exact equality is meant: both readers must scale the stored numbers in the same way.
    EXPECT_EQ(*read.file, ReadWithSndfile(path));
    ASSERT_EQ(read.file->size(), taps.size());
    // Allows one 16-bit step, the coarsest resolution among these formats, for the rounding when
    // the file was written.
    for (std::size_t i = 0; i < taps.size(); ++i) EXPECT_NEAR((*read.file)[i], taps[i], 1.0 / 32768) << i;
  }
}

TEST(FirFile, StereoAndBrokenWavFilesAreRefused) {
  TempDir dir;
  WriteWithSndfile(dir / "stereo.wav", SF_FORMAT_PCM_16, 2, {0.5, 0.5, 0.25, 0.25});
  EXPECT_NE(cli::ReadFirFile(dir / "stereo.wav").error.find("has 2 channels, not one"), std::string::npos);
  WriteWithSndfile(dir / "short.wav", SF_FORMAT_PCM_16, 1, {0.5, 0.25, 0.125});
  // Three 16-bit samples take 6 bytes. With the last byte cut off, the header still announces 6
  // but 5 remain.
  std::filesystem::resize_file(dir / "short.wav", std::filesystem::file_size(dir / "short.wav") - 1);
  EXPECT_NE(cli::ReadFirFile(dir / "short.wav").error.find("runs past the end"), std::string::npos);
  WriteWithSndfile(dir / "u8.wav", SF_FORMAT_PCM_U8, 1, {0.5, 0.25});
  EXPECT_NE(cli::ReadFirFile(dir / "u8.wav")
                .error.find("format 1 with 8 bits; only 16-, 24- or 32-bit PCM and 32- or 64-bit float are read"),
            std::string::npos);
  // The extension decides the reader: "0.5" would be a valid text file, but under this name it is
  // refused.
  std::ofstream(dir / "text.wav") << "0.5\n";
  EXPECT_NE(cli::ReadFirFile(dir / "text.wav").error.find(": it is not a RIFF/WAVE file"), std::string::npos);
}

TEST(FirFile, TextFilesHoldOneCoefficientALine) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<double> taps;
    const char* error;
  };
  // A case has either taps or an error. Where the message quotes the line, control bytes must be
  // replaced, so that a file cannot send escape codes to the terminal.
  const Case cases[] = {
      {"plain", "1\n0.5\n-0.25\n", {1.0, 0.5, -0.25}, ""},
      {"comments, blanks, CRLF, spaces", "# h\r\n\r\n  1e-1 \r\n+2\r\n", {0.1, 2.0}, ""},
      {"no final newline", "3", {3.0}, ""},
      // Read as the calibration reader reads its lines.
      {"byte-order mark, CR line ends", "\xEF\xBB\xBF# h\r1\r0.5\r", {1.0, 0.5}, ""},
      {"control bytes shown as ?", "1\n\x1b[31m\n", {}, "line 2 is not a number: \"?[31m\""},
      {"a word", "1\nabc\n", {}, "line 2 is not a number: \"abc\""},
      {"two signs", "+-1\n", {}, "line 1 is not a number"},
      {"two numbers on a line", "1 2\n", {}, "line 1 is not a number"},
      {"infinite", "inf\n", {}, "line 1 is not a number"},
      {"only comments", "# nothing\n\n", {}, "holds no coefficients"},
      {"empty", "", {}, "holds no coefficients"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Binary mode keeps the CR and LF bytes exactly as the table gives them.
    std::ofstream(dir / "fir.txt", std::ios::binary) << c.text;
    const auto read = cli::ReadFirFile(dir / "fir.txt");
    // A refused file counts as an empty list, which matches the empty taps of the error cases.
    EXPECT_EQ(read.file.value_or(std::vector<double>{}), c.taps);
    if (*c.error == '\0') {
      EXPECT_EQ(read.error, "");
    } else {
      EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }
  }
}

TEST(FirFile, ALongLineIsQuotedShort) {
  TempDir dir;
  std::ofstream(dir / "fir.txt", std::ios::binary) << "1\n" << std::string(1'000'000, '9') << "x\n";
  const auto read = cli::ReadFirFile(dir / "fir.txt");
  EXPECT_FALSE(read.file);
  // The quote stops after 40 characters and three dots mark the cut, so the x that spoils the
  // number is not shown.
  EXPECT_NE(read.error.find("line 2 is not a number: \"" + std::string(40, '9') + "...\""), std::string::npos)
      << read.error.substr(0, 200);
  EXPECT_LT(read.error.size(), 200u);
}

// A FIFO would make a plain open wait for a writer forever; the test holds one end open so
// that a reader that opens it anyway still returns.
TEST(FirFile, ANonRegularFileIsRefusedWithoutWaiting) {
  TempDir dir;
  // Both extensions are tried, since text and WAV files are read in different ways and both need
  // the check.
  for (const char* name : {"fifo.txt", "fifo.wav"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(::mkfifo((dir / name).c_str(), 0600), 0);
    // On Linux, opening a FIFO for reading and writing does not block and needs no partner at the
    // other end.
    const int writer = ::open((dir / name).c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const files::FileRead<std::vector<double>> read = cli::ReadFirFile(dir / name);
    EXPECT_FALSE(read.file);
    EXPECT_EQ(read.error, "FIR file \"" + (dir / name).string() + "\": it is not a regular file");
    ::close(writer);
  }
  // A character device is refused like a FIFO; read as text, it would merely look like an empty
  // file.
  EXPECT_EQ(cli::ReadFirFile("/dev/null").error, "FIR file \"/dev/null\": it is not a regular file");
}

}  // namespace
}  // namespace quarvel::testing
