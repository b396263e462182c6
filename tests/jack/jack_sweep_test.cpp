#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/exit_status.h"
#include "platform/capture/capture_codes.h"
#include "tests/cli/cli_run.h"
#include "tests/cli/sweep_spectra.h"
#include "tests/jack/jack_native_fixture.h"
#include "tests/support/jack_server.h"

namespace quarvel::testing {
namespace {

using Args = std::vector<std::string>;

// Long enough that a server without real-time scheduling keeps up on a loaded machine.
constexpr int kPeriod = 1024;

// quarvel-cli on a private server of the test's own, our out wired to both our inputs: a
// wire whose round trip is one period.
class JackSweepTest : public ::testing::TestWithParam<int> {
 protected:
  static Args Loop(Args args) {
    for (const char* more : {"--input", "JACK", "--output", "JACK", "--connect", "out=Quarvel:in_right", "--connect",
                             "out=Quarvel:in_left"}) {
      args.emplace_back(more);
    }
    return args;
  }
  // Run again (a few times at most) when an xrun of the test's server, on a loaded
  // machine, spoilt the capture and said so.
  CliResult Run(const Args& args) {
    CliResult r;
    for (int attempt = 0; attempt < 3; ++attempt) {
      r = RunCli(dir_, Loop(args));
      if (r.err.find(platform::capture::SharedCodeText(platform::capture::kInputOverflow)) == std::string::npos) break;
    }
    return r;
  }

  // The default server of the test while it lives, so that the command line finds it.
  JackServer server_{GetParam(), kPeriod, "quarvel-sweep"};
  TempDir dir_;
};

TEST_P(JackSweepTest, ALoopIsFlatOverTheSweptBandWithThePeakAtTheRoundTrip) {
  ASSERT_EQ(server_.error(), "");
  const std::string rate = std::to_string(GetParam());
  struct Case {
    std::string atc;
    int peakPosition;  // 1-based, from the time origin
  };
  for (const Case& c : {Case{"off", kPeriod + 1}, Case{"on", 1}}) {
    const CliResult r = Run({"sweep", "--rate", rate, "--length", "2", "--atc", c.atc, "--wav-float", "ir.wav"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("peak position: " + std::to_string(c.peakPosition) + " ("), std::string::npos) << r.out;
    const FloatWav wav = ReadWav(dir_.path() / "ir.wav");
    EXPECT_EQ(wav.rate, GetParam());
    const double worst = WireDeviation(wav, -6.0, 10.0, 0.9 * GetParam() / 2);
    EXPECT_LT(worst, 0.01);
    std::printf("JACK loop at %s Hz, time correction %s: flat to %.6f dB from 10 Hz to %g Hz\n", rate.c_str(),
                c.atc.c_str(), worst, 0.9 * GetParam() / 2);
  }
}

std::string RateName(const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Hz"; }

INSTANTIATE_TEST_SUITE_P(ServerRates, JackSweepTest, ::testing::Values(48000, 96000), RateName);

class JackSweepAt48k : public JackSweepTest {};

TEST_P(JackSweepAt48k, AgreesWithAnMlsMeasurementThroughTheSameLoop) {
  ASSERT_EQ(server_.error(), "");
  const CliResult mls = Run({"measure", "--rate", "48000", "--order", "16", "--level", "-6", "--wav-float", "mls.wav"});
  ASSERT_EQ(mls.exitCode, 0) << mls.err;
  const CliResult sweep = Run({"sweep", "--rate", "48000", "--length", "5", "--level", "-6", "--wav-float", "sweep.wav"});
  ASSERT_EQ(sweep.exitCode, 0) << sweep.err;
  const std::string where = "peak position: " + std::to_string(kPeriod + 1) + " (";
  EXPECT_NE(mls.out.find(where), std::string::npos) << mls.out;
  EXPECT_NE(sweep.out.find(where), std::string::npos) << sweep.out;
  const FloatWav a = ReadWav(dir_.path() / "mls.wav");
  const FloatWav b = ReadWav(dir_.path() / "sweep.wav");
  ASSERT_EQ(a.samples.size(), 65536u);
  const Disagreement d = SweepAgainstMls(a, b, -6.0, 50.0, 20000.0);
  EXPECT_LT(d.all, 0.01);
  std::printf("JACK loop, sweep against MLS, 50 Hz ... 20 kHz: worst %.6f dB\n", d.all);
}

// The server ends in the middle of a sweep: the command fails as the wave path words a lost
// device, and writes nothing.
TEST_P(JackSweepAt48k, AServerThatEndsDuringTheSweepFailsItAndNothingIsWritten) {
  ASSERT_EQ(server_.error(), "");
  std::jthread killer([&](std::stop_token stop) {
    while (!stop.stop_requested() && !ClientExists("Quarvel")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 0; i < 100 && !stop.stop_requested(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    server_.Kill();
  });
  const CliResult r = RunCli(dir_, Loop({"sweep", "--rate", "48000", "--length", "10", "--wav-float", "ir.wav",
                                         "--distortion", "thd.txt"}));
  killer.join();
  EXPECT_EQ(r.exitCode, cli::kExitMeasurementFailed) << r.out;
  EXPECT_NE(r.err.find(platform::capture::SharedCodeText(platform::capture::kDeviceLost)), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "ir.wav"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "thd.txt"));
}

TEST_P(JackSweepAt48k, RefusesAnotherRateOrAPairOfTwoDevicesBeforeAnythingPlays) {
  ASSERT_EQ(server_.error(), "");
  struct Case {
    Args args;
    std::string says;
  };
  const Case cases[] = {
      {{"sweep", "--input", "JACK", "--output", "JACK", "--rate", "44100"}, "JACK does not record at 44100 Hz"},
      {{"sweep", "--input", "JACK", "--output", "Simulated rig"},
       "sweep plays and records on one device: \"JACK\" and \"Simulated rig\" are two"},
  };
  for (const Case& c : cases) {
    Args args = c.args;
    args.insert(args.end(), {"--wav-float", "ir.wav"});
    const CliResult r = RunCli(dir_, args);
    EXPECT_EQ(r.exitCode, cli::kExitBadArguments);
    EXPECT_EQ(r.err, "quarvel-cli: " + c.says + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "ir.wav"));
  }
}

INSTANTIATE_TEST_SUITE_P(Server, JackSweepAt48k, ::testing::Values(48000), RateName);

}  // namespace
}  // namespace quarvel::testing
