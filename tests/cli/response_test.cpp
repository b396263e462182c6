/*
 * Runs the command-line program in a temporary directory and compares the frequency responses it
 * exports as text with levels known beforehand. The usual path is a time file, written by the test
 * itself or by a measure run, then RunCli with the response command, then ReadFrdRows on the
 * export. Each step reads what the one before it wrote, so exit codes are asserted before results
 * are looked at. Other tests pin down which samples the analysis reads, how bad calibrations are
 * refused, and that a measurement's float WAV agrees with its time file.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "files/time_file.h"
#include "tests/cli/cli_run.h"
#include "tests/support/frd_rows.h"

namespace quarvel::testing {
namespace {

// Matches anywhere within a header line, so a caller may give just the start or the end of a line
// whose rest varies.
bool HasLine(const FrdRows& frd, const std::string& text) {
  for (const auto& line : frd.header) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// googletest builds a new fixture for each TEST_F, so files are not shared between tests, while
// the cases looped over inside one test do share the directory.
class ResponseCommand : public ::testing::Test {
 protected:
  // h = 16384 · (1 + 0.5 z⁻¹) at position 200: |H| at bin k of N is known in closed form.
  void WriteTwoTaps() {
    std::vector<double> x(4096, 0.0);
    // Positions count from 1, so position 200 is index 199. The second tap is half the first and
    // one sample later, which gives the factor 1 + 0.5 z⁻¹.
    x[199] = 16384.0;
    x[200] = 8192.0;
    ASSERT_EQ(files::WriteTimeFile(dir / "taps.qtf", 44100, x), "");
  }
  // The 199 samples ahead of the first tap turn the phase but not the magnitude, so they are left
  // out. Dividing by 32768 refers the level to 16-bit full scale: at 0 Hz 24576 / 32768 = 0.75
  // gives -2.5 dB, at 22050 Hz 8192 / 32768 = 0.25 gives -12.04 dB.
  static double TwoTapLevel(double frequency) {
    const double w = 2 * std::numbers::pi * frequency / 44100.0;
    return 20 * std::log10(std::abs(16384.0 + 8192.0 * std::polar(1.0, -w)) / 32768.0);
  }
  // Binary mode keeps line ends as given. The stream is a temporary that closes at the end of the
  // statement, so the file is complete before a command reads it.
  void Write(const char* name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }

  TempDir dir;
};

TEST_F(ResponseCommand, EveryBinOfTheDisplayedRangeIsWrittenWithItsLevelAndTheSettings) {
  WriteTwoTaps();
  const CliResult r = RunCli(dir, {"response", "taps.qtf", "--frd", "taps.frd"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const FrdRows frd = ReadFrdRows(dir / "taps.frd");
  ASSERT_FALSE(frd.frequency.empty());
  // 441 samples of 10 ms: the first bin Round(4096 / 441) + 1 = 10, one line per bin on.
  for (std::size_t i = 0; i < frd.frequency.size(); ++i) {
    // Compared without a tolerance: the division by 4096 is exact in binary, so the text must
    // carry enough digits to read back as the same double. Bin 10 is 441000 / 4096 = 107.666015625
    // Hz.
    EXPECT_EQ(frd.frequency[i], (10.0 + static_cast<double>(i)) * 44100.0 / 4096.0) << i;
    EXPECT_NEAR(frd.level[i], TwoTapLevel(frd.frequency[i]), 1e-9) << frd.frequency[i];
  }
  // Bins are 10.77 Hz apart, so the export must reach at least bin 1765; a file cut short would
  // pass the loop above.
  EXPECT_GT(frd.frequency.back(), 19000.0);
  for (const char* line : {"* Quarvel frequency response", "* Source: taps.qtf", "* Sample rate: 44100 Hz",
                           "* Mode: linear, N = 4096", "* Smoothing: none", "* Calibration: none",
                           "* Level: dB re 16-bit full scale", "* Analysis window: samples "}) {
    EXPECT_TRUE(HasLine(frd, line)) << line;
  }
  EXPECT_TRUE(HasLine(frd, "(441 samples, 10.000 ms)"));
}

TEST_F(ResponseCommand, AMicrophoneCalibrationIsDividedOutAndItsSensitivityOnlyNamed) {
  WriteTwoTaps();
  // +3 dB at 20 Hz falling to −3 dB at 20 kHz, linear over log frequency.
  Write("mic.txt", "\xEF\xBB\xBF\"Sens Factor =-1.23dB, SERNO: 1234\"\r\n* maker\r\n20\t3\r\n20000\t-3\r\n");
  ASSERT_EQ(RunCli(dir, {"response", "taps.qtf", "--frd", "cal.frd", "--cal", "mic.txt"}).exitCode, 0);
  const FrdRows frd = ReadFrdRows(dir / "cal.frd");
  ASSERT_FALSE(frd.frequency.empty());
  for (std::size_t i = 0; i < frd.frequency.size(); ++i) {
    const double f = frd.frequency[i];
    // The points span three decades, so the curve falls 2 dB per decade: +1 dB at 200 Hz, -1 dB at
    // 2 kHz. Above the last point its -3 dB is held. The first bin lies above 20 Hz, so no case is
    // needed below the first point.
    const double mic = f >= 20000.0 ? -3.0 : 3.0 - 6.0 * std::log10(f / 20.0) / 3.0;
    // Had the -1.23 dB sensitivity been applied as well, each level would be off by that much.
    EXPECT_NEAR(frd.level[i], TwoTapLevel(f) - mic, 1e-9) << f;
  }
  EXPECT_TRUE(HasLine(frd, "* Calibration: mic.txt (sensitivity -1.23 dB, not applied)"));
  EXPECT_TRUE(HasLine(frd, "* Level: dB re the calibration"));
}

// Exports a measured response, then runs the same analysis with that export as the calibration.
// The response is divided by itself, so level and phase must both come out as 0, which also shows
// that the text keeps enough digits.
TEST_F(ResponseCommand, AResponseCalibratedByItsOwnTextExportReadsZeroDecibels) {
  const struct {
    const char* what;
    std::vector<std::string> measure;
    std::vector<std::string> response;
  } cases[] = {
      {"linear 20 ms", {"--order", "13"}, {"--window", "20ms"}},
      {"linear full, FFT 16384", {"--order", "14"}, {"--window", "full", "--fft", "16384"}},
      {"smooth", {"--order", "16"}, {"--smooth"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> measure = {"measure", "--pacing", "immediate", "--qtf", "room.qtf"};
    measure.insert(measure.end(), c.measure.begin(), c.measure.end());
    ASSERT_EQ(RunCli(dir, measure).exitCode, 0);
    std::vector<std::string> plain = {"response", "room.qtf", "--frd", "room.frd"};
    plain.insert(plain.end(), c.response.begin(), c.response.end());
    ASSERT_EQ(RunCli(dir, plain).exitCode, 0);
    std::vector<std::string> calibrated = {"response", "room.qtf", "--frd", "flat.frd", "--cal", "room.frd"};
    // The same analysis options as in the plain run, so that both exports have the same
    // frequencies and the division compares like with like.
    calibrated.insert(calibrated.end(), c.response.begin(), c.response.end());
    const CliResult r = RunCli(dir, calibrated);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const FrdRows room = ReadFrdRows(dir / "room.frd");
    const FrdRows flat = ReadFrdRows(dir / "flat.frd");
    // Guards against a nearly empty export, for which the loop below would pass without showing
    // much.
    ASSERT_GT(room.frequency.size(), 200u);
    ASSERT_EQ(flat.frequency, room.frequency);
    double worst = 0.0;
    for (std::size_t i = 0; i < flat.level.size(); ++i) {
      worst = std::max(worst, std::abs(flat.level[i]));
      EXPECT_NEAR(flat.level[i], 0.0, 1e-6) << flat.frequency[i];
      EXPECT_NEAR(flat.phase[i], 0.0, 1e-6) << flat.frequency[i];
    }
    std::printf("%s: %zu lines, largest deviation %.3g dB\n", c.what, flat.level.size(), worst);
  }
}

// The header names the samples the curve depends on: a change just inside the named range
// changes the curve, one just outside it does not.
TEST_F(ResponseCommand, TheHeaderNamesTheSamplesTheAnalysisRead) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* named;
    // Both ends belong to the range: 1430 - 990 + 1 = 441 samples, and 441 / 44100 Hz = 10 ms.
    std::int32_t first, last;  // counted from 1
  } cases[] = {
      {"linear 10 ms", {"--window", "10ms"}, "* Analysis window: samples 990 ... 1430 (441 samples, 10.000 ms)", 990,
       1430},
      {"smooth", {"--smooth"}, "* Analysis window: samples 981 ... 32768 (31788 samples, 720.816 ms)", 981, 32768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> x(65536, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.001 * static_cast<double>(i % 13);
    x[999] = 16384.0;  // the peak, sample 1000
    ASSERT_EQ(files::WriteTimeFile(dir / "base.qtf", 44100, x), "");
    std::vector<std::string> args = {"response", "base.qtf", "--frd", "base.frd"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(RunCli(dir, args).exitCode, 0);
    const FrdRows base = ReadFrdRows(dir / "base.frd");
    EXPECT_TRUE(HasLine(base, c.named));
    // Four probes around the two ends. For the 10 ms window they are samples 989 and 1431 outside,
    // 990 and 1430 inside.
    for (const auto& [sample, inside] : {std::pair{c.first - 1, false}, std::pair{c.first, true},
                                         std::pair{c.last, true}, std::pair{c.last + 1, false}}) {
      SCOPED_TRACE(sample);
      std::vector<double> changed = x;
      // Adding 100 leaves the probed sample far below the peak of 16384, so the peak stays at
      // sample 1000 and the window does not move with the change.
      changed[static_cast<std::size_t>(sample - 1)] += 100.0;
      ASSERT_EQ(files::WriteTimeFile(dir / "changed.qtf", 44100, changed), "");
      // The input and output names sit at fixed places 1 and 3, because the case's own options
      // were appended behind them.
      args[1] = "changed.qtf";
      args[3] = "changed.frd";
      ASSERT_EQ(RunCli(dir, args).exitCode, 0);
      const FrdRows other = ReadFrdRows(dir / "changed.frd");
      // An exact comparison of the whole curve: outside the range not one level may differ, inside
      // at least one must, even for a change at the very edge.
      EXPECT_EQ(other.level != base.level, inside);
      args[1] = "base.qtf";
      args[3] = "base.frd";
    }
  }
}

TEST_F(ResponseCommand, ABadCalibrationIsRefusedWithItsLineAndNothingIsWritten) {
  WriteTwoTaps();
  Write("down.txt", "* c\n1000 0\n500 1\n");
  // 2050 records of 16 bytes, with the length and rate in record 1, at byte 16. The length 4096
  // matches taps.qtf, so the rate of 48000 against 44100 is what gets the file refused.
  std::vector<char> binary(16 * (4096 / 2 + 2), 0);
  const double record1[2] = {4096.0, 48000.0};  // a stored calibration of another rate
  std::memcpy(binary.data() + 16, record1, sizeof record1);  // little-endian hosts only, as the test machines are
  std::ofstream(dir / "room.cal", std::ios::binary).write(binary.data(), static_cast<std::streamsize>(binary.size()));
  const struct {
    const char* file;
    const char* expected;
  } cases[] = {
      {"down.txt", "line 3 does not rise in frequency above line 2"},
      {"room.cal", "Cal data has wrong length or rate"},
      {"none.txt", "none.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const CliResult r = RunCli(dir, {"response", "taps.qtf", "--frd", "out.frd", "--cal", c.file});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    // The cases share one output name, so a file left by any of them would show up here.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.frd"));
  }
}

TEST_F(ResponseCommand, TheFloatWavOfAMeasurementHoldsItsSamplesAndTheTimeOrigin) {
  const CliResult r = RunCli(dir, {"measure", "--pacing", "immediate", "--atc", "on", "--atc-mode", "direct",
                                   "--qtf", "m.qtf", "--wav-float", "m.wav"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const files::FileRead<files::TTimeFile> qtf = files::ReadTimeFile(dir / "m.qtf");
  ASSERT_TRUE(qtf.file);
  // libsndfile wants the format field to be zero when it opens a file for reading.
  SF_INFO info{};
  SNDFILE* file = sf_open((dir / "m.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  ASSERT_EQ(info.frames, 4096);
  std::vector<float> s(4096);
  EXPECT_EQ(sf_read_float(file, s.data(), 4096), 4096);
  // The time file holds doubles, so they are narrowed as the WAV's samples were; after that the
  // two must be equal, not just close.
  for (std::size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i], static_cast<float>(qtf.file->samples[i])) << i;
  SF_CUES cues{};
  ASSERT_EQ(sf_command(file, SFC_GET_CUE, &cues, sizeof cues), SF_TRUE);
  EXPECT_EQ(cues.cue_points[0].sample_offset, 19u);  // CORRECT DIRECT: a path without delay lands at lag 19
  sf_close(file);
}

}  // namespace
}  // namespace quarvel::testing
