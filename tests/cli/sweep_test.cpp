/*
 * Runs the sweep command against simulated signal paths whose response is known and checks its
 * printed results, WAV, time file and distortion table. Quick supplies the options that make a run
 * fast and free of noise, and each test appends its own. Results are then read back from the
 * temporary directory, with ReadWav for responses and TabRows for the table, and compared with
 * closed forms or with an MLS measurement. The remaining tests cover refusals, the files left
 * behind by a failed run, and the help text.
 */
#include <gtest/gtest.h>
#include <fftw3.h>
#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "files/time_file.h"
#include "tests/cli/cli_run.h"
#include "tests/cli/sweep_spectra.h"

namespace quarvel::testing {
namespace {

using Args = std::vector<std::string>;

// A quick, exact rig: no noise, no waiting for the audio's real time.
Args Quick(Args more) {
  Args args = {"sweep", "--pacing", "immediate", "--noise", "off"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}


// Lines that start with a star are appended to header, the others are split into fields. Empty
// fields are kept, so a column has the same index in each row: a, tab, tab, b gives three fields
// with the middle one empty.
std::vector<std::vector<std::string>> TabRows(const std::filesystem::path& path, std::vector<std::string>& header) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("*")) {
      header.push_back(line);
      continue;
    }
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
      const auto tab = line.find('\t', start);
      // On the last field tab is npos, and the huge count that results makes substr take the rest
      // of the line.
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(fields);
  }
  return rows;
}

// The sweep as the command states it: "sweep: FROM Hz to TO Hz, SECONDS s at RATE Hz".
std::string SweepLabel(const std::string& out) {
  std::smatch m;
  // Output without the sweep line gives "?", which makes the caller's comparison fail instead of
  // throwing.
  if (!std::regex_search(out, m, std::regex("sweep: (\\S+) Hz to (\\S+) Hz, (\\S+) s at"))) return "?";
  // The order changes from band first to duration first: "sweep: 20 Hz to 20000 Hz, 5 s at"
  // becomes "exponential sweep of 5 s from 20 Hz to 20000 Hz".
  return "exponential sweep of " + m[3].str() + " s from " + m[1].str() + " Hz to " + m[2].str() + " Hz";
}

TEST(QuarvelCliSweep, AWireIsFlatOverTheSweptBandWithThePeakAtItsLatency) {
  struct Case {
    Args more;
    // Without time correction the latency stays in the response, so the peak is 200 samples late;
    // with it the peak lies on the origin.
    std::size_t peak;  // samples from the time origin
    std::string averagesAndCorrection;  // as the file's comment ends
  };
  const Case cases[] = {
      {{"--rate", "96000", "--latency", "200"}, 200, "1 average, no time correction"},
      {{"--rate", "44100", "--latency", "200", "--atc", "on"}, 0, "1 average, time correction"},
      // Coherent: latencies that change capture after capture are aligned by the reference.
      {{"--rate", "192000", "--latency", "100,333", "--latency-jitter", "50", "--atc", "on", "--averages", "3"}, 0,
       "3 averages, time correction"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Args args = Quick({"--model", "wire", "--length", "1", "--wav-float", "ir.wav"});
    args.insert(args.end(), c.more.begin(), c.more.end());
    const auto r = RunCli(dir, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The printed position counts from 1, so a peak 200 samples after the origin reads 201.
    EXPECT_NE(r.out.find("peak position: " + std::to_string(c.peak + 1) + " ("), std::string::npos) << r.out;
    const FloatWav wav = ReadWav(dir / "ir.wav");
    const auto peak = std::max_element(wav.samples.begin(), wav.samples.end()) - wav.samples.begin();
    // In the WAV the origin is a cue point inside the samples, as part of the response lies ahead
    // of it, so the peak's index is counted from there.
    EXPECT_EQ(static_cast<std::size_t>(peak), wav.origin + c.peak);
    EXPECT_EQ(wav.comment, "Quarvel impulse response, " + SweepLabel(r.out) + ", " + c.averagesAndCorrection);
    // The upper limit is 0.9 of half the sample rate: 43200 Hz at 96000, 19845 Hz at 44100.
    const double worst = WireDeviation(wav, -6.0, 10.0, 0.9 * wav.rate / 2);
    EXPECT_LT(worst, 0.01) << "at " << wav.rate << " Hz";
    std::printf("wire at %d Hz: flat to %.5f dB over the swept band\n", wav.rate, worst);
  }
}

// MLS and sweep through the same rig path (the room without its noise, 384 samples late):
// the responses agree from 50 Hz to 20 kHz in the same units. Both are taken
// as circular responses of one MLS period with time 0 first, so that what the sweep's
// response holds ahead of its origin counts too. In the room's notches, 30 … 52 dB down, the
// MLS's 16-bit capture is the limit (its error halves at 6 dB more level).
TEST(QuarvelCliSweep, AgreesWithAnMlsMeasurementOfTheSamePath) {
  TempDir dir;
  const Args rig = {"--pacing", "immediate", "--noise", "off", "--model", "room",
                    "--rate",    "48000",     "--latency", "384"};
  Args mls = {"measure", "--order", "16", "--level", "-6", "--wav-float", "mls.wav"};
  Args sweep = {"sweep", "--length", "5", "--level", "-6", "--wav-float", "sweep.wav"};
  // Both commands get the same rig options and level, so the kind of signal is what differs
  // between the two responses.
  mls.insert(mls.end(), rig.begin(), rig.end());
  sweep.insert(sweep.end(), rig.begin(), rig.end());
  ASSERT_EQ(RunCli(dir, mls).exitCode, 0);
  const auto r = RunCli(dir, sweep);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const FloatWav a = ReadWav(dir / "mls.wav");
  const FloatWav b = ReadWav(dir / "sweep.wav");
  // SweepAgainstMls takes this length as the period to fold the sweep's response into, and reads
  // the MLS's samples as starting at time 0, so both facts are asserted first.
  ASSERT_EQ(a.samples.size(), 65536u);
  ASSERT_EQ(a.origin, 0u);
  const auto [worstAbove30, worst] = SweepAgainstMls(a, b, -6.0, 50.0, 20000.0);
  EXPECT_LT(worstAbove30, 0.01);
  EXPECT_LT(worst, 0.05);
  std::printf("sweep against MLS, 50 Hz ... 20 kHz: worst %.4f dB where the response is above -30 dB, %.4f dB in all\n",
              worstAbove30, worst);
}

TEST(QuarvelCliSweep, TheDistortionTableFollowsTheClosedForm) {
  TempDir dir;
  setenv("LC_ALL", "de_DE.UTF-8", 1);  // a comma locale, where one is installed
  const auto r = RunCli(dir, Quick({"--model", "wire", "--rate", "48000", "--length", "3", "--level", "-6",
                                    "--nonlinear", "0.1,0.05", "--distortion", "thd.txt", "--atc", "on"}));
  // Done ahead of the assertions, since a failing ASSERT leaves the test and would pass the locale
  // on to later ones.
  unsetenv("LC_ALL");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("THD at 1 kHz: 2.50"), std::string::npos) << r.out;
  std::vector<std::string> header;
  const auto rows = TabRows(dir / "thd.txt", header);
  ASSERT_EQ(header.size(), 3u);
  EXPECT_EQ(header[2], "* Hz\tfundamental dB\tH2 dB\tH3 dB\tH4 dB\tH5 dB\tH6 dB\tH7 dB\tH8 dB\tH9 dB\tTHD %");
  ASSERT_GT(rows.size(), 200u);
  // A cosine of amplitude A through x + 0.1 x² + 0.05 x³ gives a fundamental of A + 3/4 · 0.05 A³,
  // a second harmonic of 0.1 A² / 2 and a third of 0.05 A³ / 4. With A = 0.5012, g1 is 0.5059, h2
  // 0.02482 (-32.1 dB) and h3 0.00311 (-50.1 dB); hypot(h2, h3) is the 2.50 % expected above.
  const double A = std::pow(10.0, -6.0 / 20.0);
  const double g1 = A + 0.75 * 0.05 * A * A * A;
  const double h2 = 0.1 * A * A / 2 / g1, h3 = 0.05 * A * A * A / 4 / g1;
  double worst = 0.0;
  int checked = 0;
  for (const auto& f : rows) {
    // Frequency, fundamental, H2 to H9 and THD make 11 fields, so THD is f[10].
    ASSERT_EQ(f.size(), 11u);
    const double hz = std::stod(f[0]);
    // The decimal separator stays a point under a comma locale.
    EXPECT_EQ(f[0].find(','), std::string::npos);
    if (hz > 20000.0 / 2 || f[2].empty()) {
      EXPECT_TRUE(f[2].empty()) << hz;  // H2 past the sweep's end is not shown
      continue;
    }
    // The fundamental is given relative to the played amplitude, so the cubic term lifts it by
    // 0.08 dB.
    worst = std::max(worst, std::abs(std::stod(f[1]) - Db(g1 / A)));
    worst = std::max(worst, std::abs(std::stod(f[2]) - Db(h2)));
    // The expected THD contains H3, so it is compared just where H3 is given.
    if (!f[3].empty()) {
      worst = std::max(worst, std::abs(std::stod(f[3]) - Db(h3)));
      worst = std::max(worst, std::abs(Db(std::stod(f[10]) / 100.0) - Db(std::hypot(h2, h3))));
    }
    ++checked;
  }
  // Rows with an empty H2 are passed over in the loop, so this makes sure that enough were
  // compared.
  EXPECT_GT(checked, 150);
  EXPECT_LT(worst, 0.2);
  std::printf("H2, H3, THD against the closed form: worst %.4f dB over %d frequencies\n", worst, checked);
}

TEST(QuarvelCliSweep, TheTimeFileHoldsTheResponseFromItsOrigin) {
  TempDir dir;
  const auto r = RunCli(dir, Quick({"--model", "gain-delay", "--gain", "0.5", "--delay", "7", "--rate", "96000",
                                    "--length", "1", "--atc", "on", "--qtf", "ir.qtf"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto read = files::ReadTimeFile(dir / "ir.qtf");
  ASSERT_TRUE(read.file) << read.error;
  EXPECT_EQ(read.file->rateRecord, 96000.0);
  EXPECT_EQ(read.file->samples.size(), 65536u);  // the largest power of two in the 1 s tail
  // Counted from 1: a delay of 7 samples puts the peak at position 8.
  EXPECT_EQ(read.file->peakPosition, 8);
  // 16422 is the amplitude at -6 dB. A band that covers 0.9 of the spectrum lowers an impulse's
  // peak to 0.9 of its height, here 0.5 · 16422 · 0.9 = 7390, with 164 allowed either way.
  EXPECT_NEAR(read.file->peak, 0.5 * 16422.0 * 0.9, 0.01 * 16422.0);  // limited to the band, 0 … 0.9 × 48 kHz
}

TEST(QuarvelCliSweep, RefusesBeforeAnythingPlaysAndLeavesNothingHalfWritten) {
  struct Case {
    Args args;
    int exitCode;
    std::string says;
  };
  // Exit code 2 stands for options that are refused, 1 for a measurement that fails and 4 for an
  // output that cannot be written. In the clipping cases, a gain of 3 at -3 dB reaches 2.12 times
  // full scale, while level 0 with a gain of 0.5 leaves the reference as the louder channel.
  const Case cases[] = {
      {{"--rate", "48000", "--to", "23000"}, 2, "ends at 22800 Hz or below"},
      {{"--length", "0.2"}, 2, "from 0.5 to 30 s"},
      {{"--from", "5000", "--to", "6000"}, 2, "octave"},
      {{"--averages", "33"}, 2, "--averages must be a whole number from 1 to 32"},
      {{"--order", "14"}, 2, "--order belongs to the MLS measurement"},
      {{"--nonlinear", "0.1,x"}, 2, "--nonlinear needs a2,a3"},
      {{"--model", "box"}, 2, "--model must be one of"},
      {{"--bogus", "1"}, 2, "unknown option \"--bogus\" for sweep; see quarvel-cli sweep --help"},
      {{"--fault", "open-input=2"}, 2, "--fault belongs to the MLS measurement"},
      {{"--model", "gain-delay", "--gain", "0"}, 1, "input level not high enough"},
      {{"--input", "9"}, 2, "no input device \"9\"; quarvel-cli devices lists them"},
      {{"--rate", "384000"}, 2, "does not record at 384000 Hz"},
      {{"--wav-float", "missing/ir.wav"}, 4, "missing/ir.wav"},  // an output that cannot be written
      {{"--model", "gain-delay", "--gain", "3", "--level", "-3"}, 1, "the measurement input (right channel) clipped"},
      {{"--model", "gain-delay", "--gain", "0.5", "--level", "0", "--atc", "on"}, 1,
       "the reference input (left channel) clipped"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Args args = Quick({"--length", "1", "--distortion", "thd.txt", "--qtf", "ir.qtf"});
    // The case's options come last, and the run must go by the later of two equal ones: --length
    // 0.2 has to override the --length 1 above for its message to appear.
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = RunCli(dir, args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
    // A directory is listed in no particular order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"cli.err", "cli.out"})) << c.says;
  }
}

TEST(QuarvelCliSweep, AFailedSweepLeavesTheFilesItWouldHaveReplacedAsTheyWere) {
  TempDir dir;
  std::ofstream(dir / "ir.wav") << "old";
  // The gain of 4 makes the measurement fail while a file of the output's name already exists.
  const auto r = RunCli(dir, Quick({"--model", "gain-delay", "--gain", "4", "--length", "1", "--wav-float", "ir.wav"}));
  EXPECT_EQ(r.exitCode, 1);
  std::ifstream in(dir / "ir.wav");
  const std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, "old");
}

TEST(QuarvelCliSweep, HelpNamesItsOptions) {
  TempDir dir;
  const auto r = RunCli(dir, {"sweep", "--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option :
       {"--length", "--from", "--to", "--averages", "--nonlinear", "--distortion", "--wav-float"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
  EXPECT_NE(RunCli(dir, {"--help"}).out.find("quarvel-cli sweep"), std::string::npos);
  // Both ways of asking must print the same text.
  EXPECT_EQ(RunCli(dir, {"help", "sweep"}).out, r.out);
}

}  // namespace
}  // namespace quarvel::testing
