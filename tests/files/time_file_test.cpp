/*
 * Checks how a time file is written, read and taken over into a response buffer. Such a file is a
 * plain run of 8-byte little-endian doubles: record 0 holds the sample rate, the records after it
 * the samples. Tests build files with WriteTimeFile or with raw helpers, load them with
 * ReadTimeFile and hand the result to StoreTimeFileSamples. Writing and storing report success as
 * an empty error string, reading as a filled file member.
 */
#include "files/time_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quarvel::testing {
namespace {

using namespace files;

std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so the bytes are flushed and the file closed when the statement ends,
// before a test reads it back. Opening truncates, so cases can reuse one name without leftovers of
// a longer predecessor.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A file of raw records, each a double in little-endian order, written without our code.
void WriteRecords(const std::filesystem::path& path, const std::vector<double>& records) {
  std::vector<std::uint8_t> bytes;
  for (double r : records) {
    const auto bits = std::bit_cast<std::uint64_t>(r);
    // Shifting yields the lowest byte first whatever the byte order of the machine.
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  WriteBytes(path, bytes);
}

TEST(TimeFile, AnOrder12ResponseRoundTripsBitForBit) {
  TempDir dir;
  std::mt19937_64 random(5);
  std::vector<double> x(4096);
  // The mask clears the highest and the lowest exponent bit, 62 and 52. The biased exponent is
  // then at most 1022, which rules out infinity and NaN and keeps each magnitude below 1.0. The
  // value set at index 2 is therefore the peak, at position 3.
  for (auto& v : x) v = std::bit_cast<double>(random() & 0xBFEFFFFFFFFFFFFFull);  // finite, any bits
  x[0] = -0.0;
  x[1] = std::numeric_limits<double>::denorm_min();
  x[2] = std::nextafter(1.0, 2.0);
  ASSERT_EQ(WriteTimeFile(dir / "a.QTF", 44100, x), "");
  const auto bytes = Bytes(dir / "a.QTF");
  ASSERT_EQ(bytes.size(), 4097u * 8);
  // Record 0 is 44100.0 = 0x40E5888000000000, least significant byte first.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 0x80, 0x88, 0xE5, 0x40}));

  const auto read = ReadTimeFile(dir / "a.QTF");
  ASSERT_TRUE(read.file) << read.error;
  EXPECT_EQ(read.file->rateRecord, 44100.0);
  ASSERT_EQ(read.file->samples.size(), x.size());
  // Bytes are compared because == would take -0.0 for 0.0.
  EXPECT_EQ(std::memcmp(read.file->samples.data(), x.data(), x.size() * 8), 0);
  EXPECT_EQ(read.file->sampleRate, 44100);
  EXPECT_EQ(read.file->order, 12);
  EXPECT_EQ(read.file->mlsItem, 12);
  std::size_t first = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) > std::abs(x[first])) first = i;
  }
  EXPECT_EQ(read.file->peak, std::abs(x[first]));
  EXPECT_EQ(read.file->peakPosition, static_cast<std::int32_t>(first + 1));
  EXPECT_FALSE(std::filesystem::exists(dir / "a.QTF.part"));
}

// The order is the base-2 logarithm of the sample count, rounded. The step from 12 to 13 lies at
// 2^12.5 = 5792.6, so 5792 gives 12 and 5793 gives 13. The item equals the order but does not fall
// below 12: 2048 samples have order 11 and item 12.
TEST(TimeFile, RecordCountGivesTheOrderAndItsMlsItem) {
  struct Case {
    std::size_t samples;
    int order;
    std::int16_t item;
  };
  const Case cases[] = {
      {4096, 12, 12}, {8192, 13, 13}, {6000, 13, 13}, {131072, 17, 17}, {65536, 16, 16},
      {1, 0, 12},     {2, 1, 12},     {5793, 13, 13}, {5792, 12, 12},   {2048, 11, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples);
    EXPECT_EQ(TimeFileOrder(c.samples), c.order);
    EXPECT_EQ(TimeFileMlsItem(c.order), c.item);
  }
}

// The record is rounded to a whole number and looked up among the known rates. Halves go to the
// even neighbour: 7999.5 and 8000.5 both give 8000, while 11024.5 gives 11024, which is not known,
// and so ends at 44100. Huge and non-finite records need the same fallback, since converting a
// double outside an integer's range is undefined.
TEST(TimeFile, RateRecordPicksAKnownRateOr44100) {
  struct Case {
    double record;
    std::uint16_t rate;
  };
  const Case cases[] = {
      {44100.0, 44100}, {48000.0, 48000}, {8000.0, 8000},   {11025.0, 11025}, {22050.0, 22050},
      {32000.0, 32000}, {16000.0, 44100}, {47999.6, 48000}, {8000.5, 8000},   {11024.5, 44100},
      {7999.5, 8000},
      {-48000.0, 44100}, {std::nan(""), 44100}, {1e300, 44100}, {std::numeric_limits<double>::infinity(), 44100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(TimeFileSampleRate(c.record), c.rate);
  }
}

TEST(TimeFile, BadFilesAreRefusedWithAReason) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  const std::vector<std::uint8_t> record(8, 0);
  // Overwrites record `at` in place, so the vector must already hold (at + 1) * 8 bytes.
  const auto put = [](std::vector<std::uint8_t>& bytes, std::size_t at, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (std::size_t i = 0; i < 8; ++i) bytes[at * 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  };
  // A rate record of 44100, then zero samples.
  const auto records = [&](std::size_t n) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < n; ++i) bytes.insert(bytes.end(), record.begin(), record.end());
    if (n > 0) put(bytes, 0, 44100.0);
    return bytes;
  };
  auto oneShort = records(4097);
  oneShort.pop_back();
  // Index 0 replaces the rate; a higher index is also the sample's number in the error text, which
  // counts from 1.
  const auto withValue = [&](std::size_t at, double v) {
    auto bytes = records(4097);
    put(bytes, at, v);
    return bytes;
  };
  // Text whose length is a whole number of records: read as doubles it is a plausible size.
  std::string markdown = "# Quarvel\n\nMeasures impulse responses with maximum length sequences.\n";
  // The 69 characters are padded to 96 bytes, or 12 records. Neither the 8-byte rule nor the size
  // limit stops this file, so the first record has to.
  markdown.resize(8 * 12, '\n');
  const std::vector<std::uint8_t> text(markdown.begin(), markdown.end());
  // A rate must be a whole number from 1000 to 768000 and a sample's magnitude at most 1e12;
  // several cases lie just outside. The final punctuation in a reason matters: "at sample 7."
  // cannot match sample 70.
  const Case cases[] = {
      {"empty", {}, "is empty"},
      {"one record", records(1), "no samples"},
      {"one byte short", oneShort, "8-byte"},
      {"three bytes", {1, 2, 3}, "8-byte"},
      {"too many samples", records(kMaxTimeFileSamples + 2), "more than the 131072 of the largest"},
      {"NaN first", withValue(1, std::nan("")), "not a finite number at sample 1."},
      {"infinity last", withValue(4096, std::numeric_limits<double>::infinity()), "at sample 4096."},
      {"minus infinity", withValue(7, -std::numeric_limits<double>::infinity()), "at sample 7."},
      {"a text file", text, "does not start with a sample rate"},
      {"rate 0", withValue(0, 0.0), "but with 0;"},
      {"rate below 1 kHz", withValue(0, 999.0), "but with 999;"},
      {"rate above 768 kHz", withValue(0, 768001.0), "but with 768001;"},
      {"fractional rate", withValue(0, 44100.5), "but with 44100.5;"},
      {"NaN rate", withValue(0, std::nan("")), "does not start with a sample rate"},
      {"huge sample", withValue(3, 1.7e308), "holds 1.7e+308 at sample 3,"},
      {"just above 1e12", withValue(4096, -std::nextafter(1e12, 2e12)), "at sample 4096,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir / "bad.qtf", c.bytes);
    const auto read = ReadTimeFile(dir / "bad.qtf");
    EXPECT_FALSE(read.file);
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
  }
  const auto missing = ReadTimeFile(dir / "missing.qtf");
  EXPECT_FALSE(missing.file);
  EXPECT_NE(missing.error.find("Cannot open"), std::string::npos) << missing.error;
  std::filesystem::create_directory(dir / "folder.qtf");
  const auto folder = ReadTimeFile(dir / "folder.qtf");
  EXPECT_FALSE(folder.file);
  EXPECT_NE(folder.error.find("Cannot open"), std::string::npos) << folder.error;
  const auto largest = records(kMaxTimeFileSamples + 1);
  WriteBytes(dir / "largest.qtf", largest);
  EXPECT_TRUE(ReadTimeFile(dir / "largest.qtf").file);
  // The bounds themselves still load.
  for (const auto& [rate, sample] : {std::pair{1000.0, 1e12}, std::pair{768000.0, -1e12}}) {
    SCOPED_TRACE(rate);
    auto bounds = withValue(0, rate);
    put(bounds, 1, sample);
    WriteBytes(dir / "bounds.qtf", bounds);
    const auto read = ReadTimeFile(dir / "bounds.qtf");
    ASSERT_TRUE(read.file) << read.error;
    EXPECT_EQ(read.file->peak, 1e12);
  }
}

// A FIFO would make a plain open wait for a writer forever; the test holds one end open so
// that a reader that opens it anyway still returns.
TEST(TimeFile, ANonRegularFileIsRefusedWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo.qtf").c_str(), 0600), 0);
  const int writer = ::open((dir / "fifo.qtf").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  // The link must be refused like the FIFO it leads to, so the check has to follow links, while
  // the message names the path that was passed in.
  std::filesystem::create_symlink("fifo.qtf", dir / "link.qtf");
  for (const std::filesystem::path& path : {dir / "fifo.qtf", dir / "link.qtf", std::filesystem::path("/dev/null")}) {
    SCOPED_TRACE(path.string());
    const auto read = ReadTimeFile(path);
    EXPECT_FALSE(read.file);
    EXPECT_EQ(read.error, "Cannot open \"" + path.string() + "\": it is not a regular file");
  }
  ::close(writer);
}

TEST(TimeFile, SampleCountsLoadAtTheirRoundedOrderOrAreRefused) {
  TempDir dir;
  struct Case {
    std::size_t samples;
    std::int16_t order;
    std::int16_t item;
    bool loads;
  };
  // A file loads when its samples fit into 2 to the power of its item. 5793 rounds up to 13 and
  // fits into 8192, but 5792 rounds down to 12 and exceeds 4096. The next such step is at 2^16.5 =
  // 92681.9.
  const Case cases[] = {
      {4096, 12, 12, true},   {8192, 13, 13, true},   {6000, 13, 13, true},  {5793, 13, 13, true},
      {5792, 12, 12, false},  {4097, 12, 12, false},  {2048, 11, 12, true},  {1, 0, 12, true},
      {131072, 17, 17, true}, {131073, 17, 17, false}, {92682, 17, 17, true}, {92681, 16, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples);
    std::vector<double> records(c.samples + 1, 0.25);
    records[0] = 44100.0;
    WriteRecords(dir / "n.qtf", records);
    const auto read = ReadTimeFile(dir / "n.qtf");
    ASSERT_EQ(read.file.has_value(), c.loads) << read.error;
    if (c.loads) {
      EXPECT_EQ(read.file->order, c.order);
      EXPECT_EQ(read.file->mlsItem, c.item);
      EXPECT_EQ(read.file->samples.size(), c.samples);
    } else {
      EXPECT_NE(read.error.find("more than the " + std::to_string(std::size_t{1} << c.item)), std::string::npos)
          << read.error;
    }
  }
}

TEST(TimeFile, StoringSetsTheFirstPeakAndClearsWhatTheFileDoesNotCover) {
  TempDir dir;
  WriteRecords(dir / "t.qtf", {16000.0, 0.5, -3.0, 2.0, 3.0, -1.0});
  const auto read = ReadTimeFile(dir / "t.qtf");
  ASSERT_TRUE(read.file) << read.error;
  EXPECT_EQ(read.file->rateRecord, 16000.0);
  EXPECT_EQ(read.file->sampleRate, 44100);
  // The 9.0 shows that storing really clears the three elements past the five samples.
  std::vector<double> response(8, 9.0);
  double peak = 7.0;
  std::int32_t position = 99;
  ASSERT_EQ(StoreTimeFileSamples(*read.file, response, peak, position), "");
  EXPECT_EQ(response, (std::vector<double>{0.5, -3.0, 2.0, 3.0, -1.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(peak, 3.0);
  EXPECT_EQ(position, 2) << "the first of two equal magnitudes";
}

TEST(TimeFile, AllZeroSamplesKeepThePeakPosition) {
  TempDir dir;
  WriteRecords(dir / "z.qtf", {44100.0, 0.0, -0.0, 0.0});
  const auto read = ReadTimeFile(dir / "z.qtf");
  ASSERT_TRUE(read.file) << read.error;
  std::vector<double> response(4, 1.0);
  double peak = 5.0;
  // With no magnitude above zero there is no new position to store, so 17 stays although the peak
  // becomes 0.
  std::int32_t position = 17;
  ASSERT_EQ(StoreTimeFileSamples(*read.file, response, peak, position), "");
  EXPECT_EQ(peak, 0.0);
  EXPECT_EQ(position, 17);
  EXPECT_EQ(response, std::vector<double>(4, 0.0));
}

TEST(TimeFile, MoreSamplesThanTheBufferAreRefusedAndNothingChanges) {
  TempDir dir;
  std::vector<double> records(8193, 1.0);  // an 8 k file; the 4 k size was kept
  records[0] = 44100.0;
  WriteRecords(dir / "big.qtf", records);
  const auto read = ReadTimeFile(dir / "big.qtf");
  ASSERT_TRUE(read.file) << read.error;
  // The 8192 samples must be refused before the first write, because buffer, peak and position
  // have to keep their old values together.
  std::vector<double> response(4096, 2.0);
  double peak = 2.0;
  std::int32_t position = 3;
  const auto error = StoreTimeFileSamples(*read.file, response, peak, position);
  EXPECT_NE(error.find("more than the 4096"), std::string::npos) << error;
  EXPECT_EQ(response, std::vector<double>(4096, 2.0));
  EXPECT_EQ(peak, 2.0);
  EXPECT_EQ(position, 3);
}

TEST(TimeFile, AFailedSaveLeavesTheOldFile) {
  TempDir dir;
  ASSERT_EQ(WriteTimeFile(dir / "keep.qtf", 48000, std::vector<double>{1.0, 2.0}), "");
  const auto before = Bytes(dir / "keep.qtf");
  // The parent of this target is a regular file, so creating anything below it fails.
  const auto error = WriteTimeFile(dir / "keep.qtf" / "x.qtf", 44100, std::vector<double>(4096, 3.0));
  EXPECT_NE(error.find("Cannot create \"" + (dir / "keep.qtf" / "x.qtf").string() + "\""), std::string::npos) << error;
  EXPECT_EQ(Bytes(dir / "keep.qtf"), before);
  EXPECT_NE(WriteTimeFile(dir / "no-such-dir" / "x.qtf", 44100, std::vector<double>{1.0}), "");
}

}  // namespace
}  // namespace quarvel::testing
