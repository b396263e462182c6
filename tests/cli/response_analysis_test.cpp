/*
 * Checks the numbers that `response` writes to its text file against closed formulas. Each test
 * builds an impulse response from a few samples whose spectrum is known exactly, writes it as a
 * WAV or text file, runs the command and reads the table back. Columns 0 to 2 of a row are
 * frequency, level and phase, and those asked for with `--column` follow in the order given.
 * Levels are expected as 20·log10(|H| / 32768), so a lone impulse of 0.5 reads −96.33 dB at every
 * frequency. The last test covers refused values, which must leave no output file.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_run.h"

namespace quarvel::testing {
namespace {

using std::numbers::pi;

// A text response with any number of columns: the `*` lines, then one row of numbers a line.
struct Table {
  std::vector<std::string> header;
  std::vector<std::vector<double>> rows;
};

// A file that cannot be opened gives an empty table and no error, which is why the tests check the
// row count before they loop over rows or use back().
Table ReadTable(const std::filesystem::path& path) {
  Table t;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("*")) {
      t.header.push_back(line);
      continue;
    }
    std::istringstream fields(line);
    std::vector<double> row;
    // Splits at tabs, so `1000<tab>-96.3<tab>0` becomes {1000, -96.3, 0}. strtod turns a field
    // that is not a number into 0.
    for (std::string field; std::getline(fields, field, '\t');) row.push_back(std::strtod(field.c_str(), nullptr));
    t.rows.push_back(row);
  }
  return t;
}

void WriteFloatWav(const std::filesystem::path& path, int rate, const std::vector<double>& x) {
  // libsndfile wants the structure zeroed before the caller fills in the format. Samples are
  // stored as 32-bit floats: 0.5 and 0.25 survive exactly, while a value such as −0.2 is rounded,
  // which the tolerances have to allow for.
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  sf_write_double(file, x.data(), static_cast<sf_count_t>(x.size()));
  // Closing completes the file, so it has to happen before the command reads it.
  sf_close(file);
}

class ResponseAnalysisCommand : public ::testing::Test {
 protected:
  // Expects in.wav to have been written by the test. Every call writes the same out.frd, so the
  // table is read at once and returned by value; a test can then call Run twice and compare the
  // results.
  Table Run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"response", "in.wav", "--frd", "out.frd"};
    all.insert(all.end(), args.begin(), args.end());
    const CliResult r = RunCli(dir, all);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadTable(dir / "out.frd");
  }
  TempDir dir;
};

TEST_F(ResponseAnalysisCommand, GroupDelayOfAPureDelayIsTheDelayOverTheBand) {
  std::vector<double> x(8192, 0.0);
  x[437] = 0.25;  // 9.104 ms at 48 kHz
  WriteFloatWav(dir / "in.wav", 48000, x);
  const Table t = Run({"--window", "full", "--fft", "8192", "--column", "group-delay", "--unwrap"});
  ASSERT_GT(t.rows.size(), 4000u);
  EXPECT_EQ(t.header.back(), "* Frequency [Hz]\tLevel [dB]\tPhase [degrees]\tGroup delay [ms]");
  // `full` is the whole FFT size, not the F − 1 samples of the main window's Full.
  EXPECT_EQ(t.header[5], "* Analysis window: samples 1 ... 8192 (8192 samples, 170.667 ms)");
  for (const auto& row : t.rows) {
    ASSERT_EQ(row.size(), 4u);
    // The column is in milliseconds and the tolerance in seconds, so 1e-6 is one microsecond. The
    // phase below falls by 360° for each period of delay: at 1 kHz it is −360 × 1000 × 437 / 48000
    // = −3277.5°, which only an unwrapped column can show.
    ASSERT_NEAR(row[3] / 1000.0, 437.0 / 48000.0, 1e-6) << row[0];
    // Unwrapped, the phase of the delay is its straight line.
    ASSERT_NEAR(row[2], -360.0 * row[0] * 437.0 / 48000.0, 1e-6) << row[0];
  }
}

// 0.5·(δ[n − 100] − δ[n − 104]) at a rate no SAMPLERATE item has: |H(f)| = |sin(4πf / R)|, its
// peak at R / 8 = 12 kHz, and 10 ms are 960 samples.
TEST_F(ResponseAnalysisCommand, AFileOfARateBeyondTheMenusIsAnalysedAtItsOwnRate) {
  constexpr double kRate = 96000.0;
  std::vector<double> x(4096, 0.0);
  x[100] = 0.5;
  x[104] = -0.5;
  WriteFloatWav(dir / "in.wav", 96000, x);
  const Table t = Run({});
  EXPECT_EQ(t.header[3], "* Sample rate: 96000 Hz");
  // The peak is sample 101 counted from 1, and the window begins 10 samples before it, at 91.
  EXPECT_EQ(t.header[5], "* Analysis window: samples 91 ... 1050 (960 samples, 10.000 ms)");
  ASSERT_GT(t.rows.size(), 100u);
  const auto top = std::ranges::max_element(t.rows, {}, [](const std::vector<double>& row) { return row[1]; });
  // The tolerance is one bin of a 4096-point FFT, 96000 / 4096 ≈ 23.4 Hz.
  EXPECT_NEAR((*top)[0], kRate / 8.0, kRate / 4096.0);
  for (const auto& row : t.rows) {
    // Towards 0 Hz the response falls to a null, where its decibel value changes fastest.
    if (row[0] < 1000.0) continue;
    // Levels are taken relative to the peak, which leaves the absolute scale out. At 4 kHz, for
    // example, |sin(π / 6)| = 0.5, so the row must lie 6.02 dB below the top.
    EXPECT_NEAR(row[1] - (*top)[1], 20.0 * std::log10(std::abs(std::sin(4.0 * pi * row[0] / kRate))), 0.01)
        << row[0];
  }
}

// (1 − 0.9·z^−1)·(1 + 0.5·z^−1), minimum phase, 10 ms late.
std::vector<double> DelayedMinimumPhase() {
  // Multiplied out, the product is 1 − 0.4·z^−1 − 0.45·z^−2, here scaled by 0.5. Its zeros, 0.9
  // and −0.5, lie inside the unit circle, which makes it minimum phase. Index 480 is 10 ms at 48
  // kHz.
  std::vector<double> x(16384, 0.0);
  x[480] = 0.5;
  x[481] = 0.5 * (0.5 - 0.9);
  x[482] = 0.5 * -0.45;
  return x;
}

TEST_F(ResponseAnalysisCommand, ExcessGroupDelayIsTheFlightTimeUnlessThePhaseIsTakenFromIt) {
  WriteFloatWav(dir / "in.wav", 48000, DelayedMinimumPhase());
  const Table plain = Run({"--window", "full", "--fft", "16384", "--column", "excess-group-delay", "--column",
                           "excess-phase", "--column", "min-phase"});
  const Table referenced = Run({"--window", "full", "--fft", "16384", "--phase-reference", "10", "--column",
                                "excess-group-delay", "--column", "excess-phase", "--column", "min-phase"});
  ASSERT_EQ(plain.rows.size(), referenced.rows.size());
  EXPECT_EQ(plain.header.back(),
            "* Frequency [Hz]\tLevel [dB]\tPhase [degrees]\tExcess group delay [ms]\tExcess phase [degrees]\tMinimum "
            "phase [degrees]");
  for (std::size_t i = 0; i < plain.rows.size(); ++i) {
    const double f = plain.rows[i][0];
    // The comparison keeps to the band inside both ends of the spectrum.
    if (f < 50 || f > 20000) continue;
    ASSERT_NEAR(plain.rows[i][3], 10.0, 1e-6) << f;
    ASSERT_NEAR(referenced.rows[i][3], 0.0, 1e-6) << f;
    ASSERT_NEAR(referenced.rows[i][4], 0.0, 1e-4) << f;
    // The phase re the arrival is the system's own, which is the minimum phase.
    const double w = 2 * pi * f / 48000;
    // This is the same product at z = e^(jw), without the factor 0.5, which does not change the
    // phase. The two factors turn it by at most about 64° and 30°, so std::arg never meets the
    // jump at ±180° and can be compared directly.
    const std::complex<double> own = 1.0 + (0.5 - 0.9) * std::polar(1.0, -w) - 0.45 * std::polar(1.0, -2 * w);
    ASSERT_NEAR(referenced.rows[i][2], std::arg(own) * 180 / pi, 1e-4) << f;
    ASSERT_NEAR(referenced.rows[i][5], std::arg(own) * 180 / pi, 0.5) << f;
  }
}

TEST_F(ResponseAnalysisCommand, AHannHalfWindowOf4MsTakesOutAReflectionAt5Ms) {
  std::vector<double> x(16384, 0.0);
  x[480] = 0.5;
  // 240 samples are 5 ms, and the reflection is 0.35 / 0.5 = 0.7 times the direct sound.
  x[480 + 240] = 0.35;
  WriteFloatWav(dir / "in.wav", 48000, x);
  // Gives the distance in dB between the highest and lowest level of the comb. A 5 ms reflection
  // repeats its peaks every 200 Hz, so the range searched holds many whole periods.
  const auto ripple = [&](const std::string& right) {
    const Table t = Run({"--window", "full", "--fft", "16384", "--ir-window", "1," + right + ",hann"});
    double lo = 1e300, hi = -1e300;
    for (const auto& row : t.rows) {
      if (row[0] < 200 || row[0] > 20000) continue;
      lo = std::min(lo, row[1]);
      hi = std::max(hi, row[1]);
    }
    return hi - lo;
  };
  const double four = ripple("4"), ten = ripple("10");
  std::printf("comb ripple 200 Hz ... 20 kHz: Hann half 4 ms %.4f dB, 10 ms %.4f dB\n", four, ten);
  EXPECT_LT(four, 0.5);
  // A Hann half of 10 ms has fallen to 0.5 at its middle, 5 ms, which leaves 0.7 × 0.5 = 0.35.
  // Peaks of 1.35 and dips of 0.65 are 6.35 dB apart.
  EXPECT_NEAR(ten, 20 * std::log10(1.35 / 0.65), 0.05);  // the reflection at half its gain
}

TEST_F(ResponseAnalysisCommand, A67200SampleWavGivesTheResponseOfThePowerOfTwoFile) {
  std::vector<double> x(67200);
  // The decaying sine stays within 0.001, so the 0.8 at index 700 is clearly the peak in both
  // files.
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = 1e-3 * std::sin(0.37 * static_cast<double>(i)) * std::exp(-1e-4 * i);
  x[700] = 0.8;
  WriteFloatWav(dir / "in.wav", 48000, x);
  // 131072 is the next power of two above 67200, as 65536 is too small. The zeros added here are
  // those the command must add by itself to the shorter file.
  x.resize(131072, 0.0);
  WriteFloatWav(dir / "pow2.wav", 48000, x);
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--octave", "6", "--column", "group-delay"}}) {
    std::vector<std::string> a = {"response", "in.wav", "--frd", "a.frd", "--fft", "16384"};
    std::vector<std::string> b = {"response", "pow2.wav", "--frd", "b.frd", "--fft", "16384"};
    a.insert(a.end(), options.begin(), options.end());
    b.insert(b.end(), options.begin(), options.end());
    const CliResult ra = RunCli(dir, a);
    const CliResult rb = RunCli(dir, b);
    ASSERT_EQ(ra.exitCode, 0) << ra.err;
    ASSERT_EQ(rb.exitCode, 0) << rb.err;
    EXPECT_NE(ra.err.find("67200 samples padded with zeros to 131072"), std::string::npos) << ra.err;
    // A length that is already a power of two must bring no notice.
    EXPECT_EQ(rb.err, "");
    const Table ta = ReadTable(dir / "a.frd");
    const Table tb = ReadTable(dir / "b.frd");
    ASSERT_GT(ta.rows.size(), 100u);
    // The rows are compared for exact equality, without a tolerance: padding in the command must
    // give the very same numbers as padding in the file.
    EXPECT_EQ(ta.rows, tb.rows);
  }
}

TEST_F(ResponseAnalysisCommand, AWindowWithoutAShapeIsTheRectangularCut) {
  std::vector<double> x(8192, 0.0);
  x[480] = 0.5;
  x[480 + 192] = 0.25;  // 4 ms later: inside a rectangular right half of 4.5 ms at full gain
  WriteFloatWav(dir / "in.wav", 48000, x);
  const Table t = Run({"--window", "full", "--fft", "8192", "--ir-window", "1,4.5"});
  ASSERT_FALSE(t.rows.empty());
  for (const auto& row : t.rows) {
    // Both arrivals count at full gain here. A Hann half of 4.5 ms would leave only about 3 % of
    // the second one at 4 ms, so this would fail if a missing shape meant Hann.
    const std::complex<double> h = 0.5 + 0.25 * std::polar(1.0, -2 * pi * row[0] * 192 / 48000);
    ASSERT_NEAR(row[1], 20 * std::log10(std::abs(h) / 32768), 1e-9) << row[0];
  }
  EXPECT_NE(t.header[4].find("impulse window 1 ms rect | 4.5 ms rect"), std::string::npos) << t.header[4];
}

TEST_F(ResponseAnalysisCommand, TheImpulseWindowSitsAtTheReferenceGiven) {
  // Two arrivals, 20 ms apart: a window around the second one sees only it.
  std::vector<double> x(8192, 0.0);
  x[100] = 0.5;
  // The second arrival is at index 1060, and 1060 / 48000 is the 22.0833 ms given below as
  // reference. The window reaches back 2 ms from there, well short of the first arrival.
  x[100 + 960] = 0.25;
  WriteFloatWav(dir / "in.wav", 48000, x);
  const Table t = Run({"--window", "full", "--fft", "8192", "--ir-window", "2,5,hann", "--reference-ms", "22.083333333333333",
                       "--phase-reference", "22.083333333333333"});
  ASSERT_FALSE(t.rows.empty());
  for (const auto& row : t.rows) {
    // Only the 0.25 remains, a flat −102.35 dB. With the phase referred to the same instant, its
    // delay disappears and the phase is zero.
    ASSERT_NEAR(row[1], 20 * std::log10(0.25 / 32768), 1e-9) << row[0];
    ASSERT_NEAR(row[2], 0.0, 1e-6) << row[0];
  }
  EXPECT_NE(t.header[4].find("impulse window 2 ms hann | 5 ms hann around 22.0833333333333 ms"), std::string::npos)
      << t.header[4];
}

TEST_F(ResponseAnalysisCommand, ATextResponseIsReadAtTheRateGiven) {
  // The stream is a temporary, closed and flushed at the end of this statement, so the file is
  // complete when the command opens it.
  std::ofstream(dir / "ir.txt") << "0\n0\n1\n0.5\n";
  const CliResult r = RunCli(dir, {"response", "ir.txt", "--frd", "out.frd", "--rate", "16000", "--window", "full",
                                   "--column", "group-delay"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Table t = ReadTable(dir / "out.frd");
  ASSERT_FALSE(t.rows.empty());
  EXPECT_EQ(t.rows.back()[0], 8000.0);  // the file's rate, not a SAMPLERATE item
  for (const auto& row : t.rows) {
    const double w = 2 * pi * row[0] / 16000;
    // The two leading zeros only delay the response and leave the level alone, so 1 + 0.5·z^−1 is
    // enough here. At 8000 Hz it is 1 − 0.5 = 0.5, or −96.33 dB.
    EXPECT_NEAR(row[1], 20 * std::log10(std::abs(1.0 + 0.5 * std::polar(1.0, -w)) / 32768), 1e-9) << row[0];
  }
}

TEST_F(ResponseAnalysisCommand, BadValuesAreRefusedNamingThemAndNothingIsWritten) {
  std::vector<double> x(4096, 0.0);
  x[500] = 1.0;
  WriteFloatWav(dir / "in.wav", 48000, x);
  // Most rows rely on the default code. The channel 2 row has 3, because the number is valid and
  // it is the file that lacks the channel. In the row with 200 ms, the limit of 85.3125 ms is the
  // time of the last of 4096 samples, 4095 / 48 kHz.
  const struct {
    std::vector<std::string> args;
    const char* text;
    int exitCode = 2;  // bad arguments
  } cases[] = {
      {{"--ir-window", "0,5"}, "left half of the impulse window must be wider than 0 ms, not 0 ms"},
      {{"--ir-window", "1,-5"}, "not -5 ms"},
      {{"--ir-window", "1,5,tukey:1.5"}, "Tukey ratio of the left half must lie in 0 ... 1, not 1.5"},
      {{"--ir-window", "1,5,cosine"}, "not \"cosine\""},
      {{"--ir-window", "1,5,hann:0.3"}, "only tukey takes a ratio"},
      {{"--ir-window", "1"}, "give LEFT_MS,RIGHT_MS"},
      {{"--ir-window", "1,50"}, "ms of the --window frame; --window full takes the whole FFT size"},
      {{"--ir-window", "1,200", "--window", "full"}, "is wider than the data, 0 ... 85.3125 ms"},
      {{"--octave", "5"}, "not \"5\""},
      {{"--phase-reference", "arrival"}, "not \"arrival\""},
      {{"--column", "phase"}, "not \"phase\""},
      {{"--channel", "2"}, "has no channel 2; it has 1", 3},  // the file cannot serve it
      {{"--channel", "0"}, "not \"0\""},
      {{"--fdw", "0", "--ir-window", "1,5"}, "more than 0 cycles"},
      {{"--fdw", "5"}, "needs an impulse window"},
      {{"--reference-ms", "5"}, "give --ir-window too"},
      {{"--reference-ms", "-1", "--ir-window", "1,5"}, "0 or more"},
      {{"--octave", "3", "--smoothing", "3"}, "--smoothing cannot be combined"},
      {{"--octave", "3", "--smooth"}, "--smooth cannot be combined"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"response", "in.wav", "--frd", "bad.frd"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const CliResult r = RunCli(dir, args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
    // The name differs from the out.frd of Run(), and no row may create it, so a file found here
    // comes from this row or an earlier one.
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.frd"));
  }
}

}  // namespace
}  // namespace quarvel::testing
