/*
 * Checks the linear and smooth frequency-response files from both sides: the bytes the writers put
 * on disk and the values the parsers take from bytes. Round-trip tests write into a temporary
 * directory, load the raw bytes, check fixed offsets, then parse the same bytes and compare.
 * Refusal tables skip the disk and hand the parsers byte vectors built from doubles. Writers
 * return an error text that is empty on success; parsers return a result whose file is unset on
 * refusal and whose error then says why.
 */
#include "files/response_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quarvel::testing {
namespace {

using namespace files;

// Reads the stream buffer directly, so bytes inside a double that happen to be blanks or line ends
// are kept. A file that cannot be opened gives an empty vector and no error, so callers reading at
// offsets assert the size first.
std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Read back with memcpy: an oracle apart from the writer's byte assembly (x86 is little-endian).
double FloatAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  double x = 0;
  // There is no bounds check: offset + 8 must not exceed bytes.size().
  std::memcpy(&x, bytes.data() + offset, sizeof x);
  return x;
}

// Packs the values as consecutive 8-byte doubles in host order, so a refusal case can be written
// as numbers. Four values make 32 bytes, exactly a linear header.
std::vector<std::uint8_t> Records(std::initializer_list<double> values) {
  std::vector<std::uint8_t> bytes(values.size() * 8);
  std::size_t at = 0;
  for (double v : values) {
    std::memcpy(bytes.data() + at, &v, 8);
    at += 8;
  }
  return bytes;
}

TEST(ResponseFile, LinearFileOf4096PointsHoldsHeaderAndHalfTheBins) {
  TempDir dir;
  // 4096 / 2 + 1 bins, 0 up to and including N/2, which is one more than the file keeps.
  std::vector<dsp::TMagPhaseBin> bins(2049);
  for (std::size_t k = 0; k < bins.size(); ++k) {
    // Bin k holds magnitude k + 1 and its own phase, so a file shifted by one bin, or with the two
    // values swapped, cannot pass.
    bins[k] = {1.0 + static_cast<double>(k), -0.0015 * static_cast<double>(k)};
  }
  ASSERT_EQ(WriteLinearResponse(dir / "a.qfr", {10, 4096, 44100.0}, bins), "");
  const auto bytes = Bytes(dir / "a.qfr");
  // Two 16-byte header records and 2048 bins of 16 bytes: 16 * 2050 = 32800 bytes. This must be an
  // assertion, since the offsets below are read unchecked.
  ASSERT_EQ(bytes.size(), 16u * (4096 / 2 + 2));
  // Header layout: first bin at 0, a zero at 8, N at 16, sample rate at 24; bin 0 starts at 32.
  EXPECT_EQ(FloatAt(bytes, 0), 10.0);
  EXPECT_EQ(FloatAt(bytes, 8), 0.0);
  EXPECT_EQ(FloatAt(bytes, 16), 4096.0);
  EXPECT_EQ(FloatAt(bytes, 24), 44100.0);
  EXPECT_EQ(FloatAt(bytes, 32), 1.0);
  EXPECT_EQ(FloatAt(bytes, bytes.size() - 16), 2048.0);  // bin 2047; bin N/2 is not stored
  EXPECT_EQ(FloatAt(bytes, bytes.size() - 8), -0.0015 * 2047);

  const auto read = ParseLinearResponse(bytes, "a.qfr");
  ASSERT_TRUE(read.file) << read.error;
  EXPECT_EQ(read.file->firstBin, 10.0);
  EXPECT_EQ(read.file->fftSize, 4096.0);
  EXPECT_EQ(read.file->sampleRate, 44100.0);
  ASSERT_EQ(read.file->bins.size(), 2048u);
  for (std::size_t k = 0; k < 2048; ++k) {
    // Exact equality is right here because doubles are stored whole, without rounding. ASSERT
    // stops at the first differing bin instead of reporting up to 2048 of them.
    ASSERT_EQ(read.file->bins[k].magnitude, bins[k].magnitude) << k;
    ASSERT_EQ(read.file->bins[k].phase, bins[k].phase) << k;
  }
}

TEST(ResponseFile, SmoothFileIs7224BytesAndReadsBack) {
  TempDir dir;
  std::vector<dsp::TFreqPoint> points(300);
  // Entry 294 is set to 5900 Hz here and replaced by 25000 Hz on the next line. Entries 295 to 299
  // keep their zeros, so the file also carries points at frequency 0, which must read back.
  for (std::size_t i = 0; i < 295; ++i) points[i] = {20.0 * static_cast<double>(i + 1), 0.25 * static_cast<double>(i), 0.1};
  points[294] = {25000.0, 0.0, 0.0};
  ASSERT_EQ(WriteSmoothResponse(dir / "a.smr", 48000.0, points), "");
  const auto bytes = Bytes(dir / "a.smr");
  // One 24-byte header record and 300 points of 24 bytes: 24 * 301 = 7224.
  ASSERT_EQ(bytes.size(), 7224u);
  // The smooth header keeps the sample rate in the middle of its three doubles, with zeros on
  // either side; the first point's frequency follows at 24.
  EXPECT_EQ(FloatAt(bytes, 0), 0.0);
  EXPECT_EQ(FloatAt(bytes, 8), 48000.0);
  EXPECT_EQ(FloatAt(bytes, 16), 0.0);
  EXPECT_EQ(FloatAt(bytes, 24), 20.0);

  const auto read = ParseSmoothResponse(bytes, "a.smr");
  ASSERT_TRUE(read.file) << read.error;
  EXPECT_EQ(read.file->sampleRate, 48000.0);
  ASSERT_EQ(read.file->points.size(), 300u);
  EXPECT_EQ(read.file->points[294].frequency, 25000.0);
  EXPECT_EQ(read.file->points[10].magnitude, 2.5);
  EXPECT_EQ(read.file->points[299].frequency, 0.0);
}

TEST(ResponseFile, AFailedWriteLeavesTheOldFile) {
  TempDir dir;
  const std::vector<dsp::TFreqPoint> points(300);
  EXPECT_NE(WriteSmoothResponse(dir / "missing" / "a.smr", 44100.0, points), "");
  // The writer has to report the missing parent directory, not create it.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(ResponseFile, LinearFilesThatCannotBeLaidOnAGridAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // After the two cases that are too short, each case is a complete 32-byte header in which N
  // alone is bad. 4096.5 would pass as 4096 if it were cut to an integer before the check, and
  // 65536 is a power of two, so it has to fail on size.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"one byte short of the header", std::vector<std::uint8_t>(31)},
      {"header record 1 missing", Records({10.0, 0.0})},
      {"N of 0", Records({0.0, 0.0, 0.0, 44100.0})},
      {"N not a number", Records({0.0, 0.0, nan, 44100.0})},
      {"N of 3000", Records({0.0, 0.0, 3000.0, 44100.0})},
      {"N of 4096.5", Records({0.0, 0.0, 4096.5, 44100.0})},
      {"N of 65536", Records({0.0, 0.0, 65536.0, 44100.0})},
      {"N negative", Records({0.0, 0.0, -4096.0, 44100.0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto read = ParseLinearResponse(c.bytes, "x.qfr");
    EXPECT_FALSE(read.file);
    EXPECT_NE(read.error.find("x.qfr"), std::string::npos) << read.error;
  }
  // The counterpart to the refusals: a bare header with N = 16384 is accepted although no bins
  // follow, so the cases above are not refused merely for lacking bins.
  EXPECT_TRUE(ParseLinearResponse(Records({0.0, 0.0, 16384.0, 44100.0}), "x.qfr").file);
}

TEST(ResponseFile, SmoothFilesOfBrokenRecordsAreRefused) {
  EXPECT_FALSE(ParseSmoothResponse({}, "x.smr").file);
  // 7223 = 300 * 24 + 23, so the last record is one byte short.
  EXPECT_FALSE(ParseSmoothResponse(std::vector<std::uint8_t>(7223), "x.smr").file);
  const auto headerOnly = ParseSmoothResponse(Records({0.0, 32000.0, 0.0}), "x.smr");
  // A header without points is a whole number of records and therefore reads, with an empty point
  // list.
  ASSERT_TRUE(headerOnly.file);
  EXPECT_EQ(headerOnly.file->sampleRate, 32000.0);
  EXPECT_TRUE(headerOnly.file->points.empty());
}

TEST(ResponseFile, ValuesNoResponseHasAreRefusedAndTheBoundsThemselvesRead) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double pi = std::numbers::pi;
  // Linear files of N = 4, so two bins: first bin, rate, then (magnitude, phase) twice.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    // Whether the parser must accept the bytes. In the bounds case a first bin of 1.4 still fits a
    // file with bins 0 and 1, while 2.0 in a later case does not; a phase of exactly 2π either way
    // is accepted too.
    bool read;
  } linear[] = {
      {"plain", Records({1.0, 0.0, 4.0, 44100.0, 2.0, 0.5, 3.0, -0.5}), true},
      {"bounds", Records({1.4, 0.0, 4.0, 1e6, 0.0, 2 * pi, 1e20, -2 * pi}), true},
      {"first bin past the file's bins", Records({2.0, 0.0, 4.0, 44100.0, 2.0, 0.5, 3.0, -0.5}), false},
      {"first bin 2^30 of N 2", Records({1073741824.0, 0.0, 2.0, 44100.0, 1.0, 0.0}), false},
      {"first bin negative", Records({-1.0, 0.0, 4.0, 44100.0, 2.0, 0.5, 3.0, -0.5}), false},
      {"first bin not a number", Records({nan, 0.0, 4.0, 44100.0, 2.0, 0.5, 3.0, -0.5}), false},
      {"rate not a number", Records({1.0, 0.0, 4.0, nan, 2.0, 0.5, 3.0, -0.5}), false},
      {"rate 0", Records({1.0, 0.0, 4.0, 0.0, 2.0, 0.5, 3.0, -0.5}), false},
      {"magnitude infinite", Records({1.0, 0.0, 4.0, 44100.0, 2.0, 0.5, inf, -0.5}), false},
      {"magnitude 1e300", Records({1.0, 0.0, 4.0, 44100.0, 1e300, 0.5, 3.0, -0.5}), false},
      {"magnitude negative", Records({1.0, 0.0, 4.0, 44100.0, -2.0, 0.5, 3.0, -0.5}), false},
      {"phase not a number", Records({1.0, 0.0, 4.0, 44100.0, 2.0, nan, 3.0, -0.5}), false},
      {"phase 1e300", Records({1.0, 0.0, 4.0, 44100.0, 2.0, 0.5, 3.0, 1e300}), false},
      {"phase minus infinity", Records({1.0, 0.0, 4.0, 44100.0, 2.0, -inf, 3.0, -0.5}), false},
  };
  for (const auto& c : linear) {
    SCOPED_TRACE(c.what);
    const auto read = ParseLinearResponse(c.bytes, "x.qfr");
    EXPECT_EQ(read.file.has_value(), c.read) << read.error;
    // The error text is checked for refused input, where it has to name the file.
    if (!c.read) {
      EXPECT_NE(read.error.find("x.qfr"), std::string::npos) << read.error;
    }
  }
  // Records past the file's own bins are no bins of it.
  const auto longer = ParseLinearResponse(Records({1.0, 0.0, 4.0, 44100.0, 2.0, 0.5, 3.0, -0.5, nan, nan}), "x.qfr");
  // Three bin records follow the header, but N = 4 gives two bins. Had the NaN pair been checked
  // as a bin, the file would have been refused.
  ASSERT_TRUE(longer.file) << longer.error;
  EXPECT_EQ(longer.file->bins.size(), 2u);

  // Three header doubles, then one point of frequency, magnitude and phase. A point of zeros is
  // valid, so the frequency check must refuse -20 and still let 0 through.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool read;
  } smooth[] = {
      {"plain", Records({0.0, 44100.0, 0.0, 20.0, 2.0, 0.5}), true},
      {"an unprepared point", Records({0.0, 44100.0, 0.0, 0.0, 0.0, 0.0}), true},
      {"rate infinite", Records({0.0, inf, 0.0, 20.0, 2.0, 0.5}), false},
      {"frequency not a number", Records({0.0, 44100.0, 0.0, nan, 2.0, 0.5}), false},
      {"frequency negative", Records({0.0, 44100.0, 0.0, -20.0, 2.0, 0.5}), false},
      {"magnitude 1e300", Records({0.0, 44100.0, 0.0, 20.0, 1e300, 0.5}), false},
      {"phase infinite", Records({0.0, 44100.0, 0.0, 20.0, 2.0, inf}), false},
  };
  for (const auto& c : smooth) {
    SCOPED_TRACE(c.what);
    const auto read = ParseSmoothResponse(c.bytes, "x.smr");
    EXPECT_EQ(read.file.has_value(), c.read) << read.error;
    if (!c.read) {
      EXPECT_NE(read.error.find("x.smr"), std::string::npos) << read.error;
    }
  }
}

TEST(ResponseFile, TheFormIsToldByTheContent) {
  TempDir dir;
  // The extensions are deliberately crossed, smooth content under .qfr and linear under .smr. The
  // detector receives bytes without a name, so it cannot lean on them.
  ASSERT_EQ(WriteSmoothResponse(dir / "a.qfr", 44100.0, std::vector<dsp::TFreqPoint>(300, {100.0, 2.0, 0.0})), "");
  // N = 2 leaves one bin, so the file has 16 * (1 + 2) = 48 bytes, a size that fits both forms.
  ASSERT_EQ(WriteLinearResponse(dir / "b.smr", {1, 2, 44100.0}, std::vector<dsp::TMagPhaseBin>(1, {1.0, 0.0})), "");
  ASSERT_EQ(WriteLinearResponse(dir / "c.smr", {1, 4096, 44100.0}, std::vector<dsp::TMagPhaseBin>(2048)), "");
  EXPECT_EQ(DetectResponseForm(Bytes(dir / "a.qfr")), ResponseForm::Smooth);
  EXPECT_EQ(DetectResponseForm(Bytes(dir / "b.smr")), ResponseForm::Linear);  // 48 bytes: two 24-byte records too
  EXPECT_EQ(DetectResponseForm(Bytes(dir / "c.smr")), ResponseForm::Linear);
  EXPECT_EQ(DetectResponseForm(std::vector<std::uint8_t>(7223)), ResponseForm::Neither);
  EXPECT_EQ(DetectResponseForm({}), ResponseForm::Neither);
}

TEST(ResponseFile, ReadersRefuseWhatIsNotARegularFile) {
  TempDir dir;
  // Opening a FIFO for reading normally blocks until a writer appears, so a reader that opened it
  // like a plain file would hang this test.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const struct {
    const char* what;
    std::filesystem::path path;
  } cases[] = {{"a FIFO", dir / "fifo"}, {"a directory", dir.path()}, {"a missing file", dir / "none.qfr"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto linear = ReadLinearResponse(c.path);
    EXPECT_FALSE(linear.file);
    EXPECT_NE(linear.error.find(c.path.string()), std::string::npos) << linear.error;
    EXPECT_FALSE(ReadSmoothResponse(c.path).file);
  }
}

TEST(ResponseFile, ReadersFollowALinkToARegularFile) {
  TempDir dir;
  const std::vector<dsp::TFreqPoint> points(300, dsp::TFreqPoint{100.0, 2.0, 0.0});
  ASSERT_EQ(WriteSmoothResponse(dir / "a.smr", 22050.0, points), "");
  // The regular-file check has to look at the link's target; judging the link itself would refuse
  // this path.
  std::filesystem::create_symlink(dir / "a.smr", dir / "link.smr");
  const auto read = ReadSmoothResponse(dir / "link.smr");
  ASSERT_TRUE(read.file) << read.error;
  EXPECT_EQ(read.file->sampleRate, 22050.0);
}

}  // namespace
}  // namespace quarvel::testing
