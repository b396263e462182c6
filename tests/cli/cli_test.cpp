/*
 * Runs the built quarvel-cli in temporary folders and checks what a user or script sees: exit
 * status, standard output, standard error and the files left behind. The measuring tests use a
 * simulated rig whose latency, delay and gain are set by options, so the expected peak position
 * can be worked out by hand. Quick prepares the arguments for most of them, and PeakIndex finds
 * the peak in a time file that was read back. The table-driven tests give each case its own
 * TempDir, so a file left by one case cannot hide or cause a failure in the next.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "files/time_file.h"
#include "tests/cli/cli_run.h"

namespace quarvel::testing {
namespace {

using Args = std::vector<std::string>;

// A quick, exact rig: a wire without noise, no waiting for the audio's real time.
Args Quick(Args more) {
  // The command name must stay first, so the options of the test are appended. A test must not
  // repeat --pacing or --noise in them, because an option given twice is refused.
  Args args = {"measure", "--pacing", "immediate", "--noise", "off"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Compares magnitudes, so a negative peak counts as well. Among equal peaks the first index wins,
// and an empty vector gives 0.
std::size_t PeakIndex(const std::vector<double>& x) {
  return static_cast<std::size_t>(
      std::max_element(x.begin(), x.end(), [](double a, double b) { return std::abs(a) < std::abs(b); }) - x.begin());
}

TEST(QuarvelCli, ListsTheSimulatedRigAndSaysWhenNothingElseWasFound) {
  TempDir dir;
  const auto r = RunCli(dir, {"devices"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string rigOnly = "input devices:\n  0: Simulated rig\noutput devices:\n  0: Simulated rig\n";
  // The simulated rig is expected at number 0 in both lists. Real devices would change what
  // follows, so the test is skipped on such a machine rather than failed.
  if (!r.out.starts_with(rigOnly)) GTEST_SKIP() << "this machine has a sound card or a JACK server:\n" << r.out;
  EXPECT_NE(r.out.find("No sound card and no JACK server were found"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("jackd"), std::string::npos) << "what to start: " << r.out;
  EXPECT_NE(r.out.find("pw-jack"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST(QuarvelCli, AWireMeasurementPutsThePeakAtItsLatencyInTheTimeFile) {
  TempDir dir;
  const auto r = RunCli(dir, Quick({"--model", "wire", "--latency", "200", "--rate", "48000", "--qtf", "ir.qtf"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Units, and digits a reader can use: tenths of a sample unit, hundredths of a dB, microseconds.
  EXPECT_EQ(r.out,
            "peak: 16422.0 (16-bit sample units, -6.00 dBFS)\n"
            "peak position: 201 (4.167 ms)\n"
            "input peak: 16422 (-6.00 dBFS)\n"
            "level: ok\n");
  EXPECT_EQ(r.err, "");
  const auto read = files::ReadTimeFile(dir / "ir.qtf");
  ASSERT_TRUE(read.file) << read.error;
  EXPECT_EQ(read.file->rateRecord, 48000.0);
  // Without --order the file has 4096 samples, which is 2 to the power 12.
  ASSERT_EQ(read.file->samples.size(), 4096u);
  // The index counts from 0, hence 200 here against the 201 printed above.
  EXPECT_EQ(PeakIndex(read.file->samples), 200u);
}

TEST(QuarvelCli, TimeCorrectionFixesThePeakWhateverTheLatency) {
  struct Case {
    Args model;
    const char* mode;
    int position;
  };
  // Positions count from 1 and lags wrap at L = 4095, the length of an order 12 sequence. In time
  // mode the plain wire lands on lag 4094, shown as 4095. A delay of 30 moves it to 4124, which
  // wraps to lag 29 and shows as 30. In direct mode the same delay simply turns 20 into 50. The
  // gain of 0.5 must not shift the peak.
  const Case cases[] = {
      {{"--model", "wire"}, "time", 4095},  // lag L - 1, the last element searched
      {{"--model", "wire"}, "direct", 20},
      {{"--model", "gain-delay", "--delay", "30"}, "direct", 50},
      {{"--model", "gain-delay", "--delay", "30", "--gain", "0.5"}, "time", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The mode alone does not identify a case, as both modes occur twice.
    SCOPED_TRACE(c.position);
    TempDir dir;
    // The four latencies differ widely on purpose: without the correction the averages would not
    // line up on one peak.
    Args args = Quick({"--atc", "on", "--atc-mode", c.mode, "--latency", "100,900,37,2000", "--averages", "4"});
    args.insert(args.end(), c.model.begin(), c.model.end());
    const auto r = RunCli(dir, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The " (" after the number makes the match exact; without it, 20 would also be found in 201.
    EXPECT_NE(r.out.find("peak position: " + std::to_string(c.position) + " ("), std::string::npos) << r.out;
  }
}

TEST(QuarvelCli, TheWavExportReadsBackWithItsPeakAt32766) {
  TempDir dir;
  const auto r = RunCli(dir, Quick({"--model", "wire", "--latency", "77", "--order", "13", "--wav", "ir.wav"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  SF_INFO info{};
  SNDFILE* file = sf_open((dir / "ir.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.samplerate, 44100);
  // Order 13 gives 2 to the power 13 samples. This is an ASSERT because the buffer below is sized
  // for that count.
  ASSERT_EQ(info.frames, 8192);
  std::vector<short> samples(8192);
  EXPECT_EQ(sf_read_short(file, samples.data(), 8192), 8192);
  sf_close(file);
  // The latency of 77 samples is the index itself, since the file counts from 0.
  EXPECT_EQ(samples[77], 32766);
  // No positive sample may rise above the peak at index 77.
  EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 32766);
}

TEST(QuarvelCli, AnFirFromATextFileDelaysThePeakByItsTaps) {
  TempDir dir;
  // Comment and blank lines do not count as taps, so the 1.0 is tap 10. Latency 50 plus 10 is
  // index 60, printed as 61. The smaller tap of 0.25 behind it must not win.
  std::ofstream(dir / "fir.txt") << "# ten zeros, then the impulse\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1.0\n\n0.25\n";
  const auto r = RunCli(dir, Quick({"--model", "fir", "--fir", "fir.txt", "--latency", "50"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("peak position: 61 ("), std::string::npos) << r.out;
}

TEST(QuarvelCli, TheDefaultRoomMeasuresInRealTime) {
  TempDir dir;
  // No --pacing, --noise or --model is given here, so this test covers the defaults and takes as
  // long as the sound does.
  const auto r = RunCli(dir, {"measure", "--qtf", "room.qtf"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto read = files::ReadTimeFile(dir / "room.qtf");
  ASSERT_TRUE(read.file) << read.error;
  // 384 samples of latency and 1.5 m of air at 44100 Hz.
  EXPECT_NEAR(static_cast<double>(PeakIndex(read.file->samples)), 384 + 193, 3);
}

TEST(QuarvelCli, FailedMeasurementsExitWithOneAndSayWhy) {
  struct Case {
    Args args;
    const char* says;
  };
  // The first two cases fail on the level of the captured signal, too high and too low. The others
  // make one named device step fail, and the user must get the same message whichever step it was.
  const Case cases[] = {
      {Quick({"--model", "gain-delay", "--gain", "4", "--qtf", "x.qtf"}), "INPUT CLIPPING!! REDUCE LEVEL AND TRY AGAIN"},
      {Quick({"--model", "gain-delay", "--gain", "0.00001", "--qtf", "x.qtf"}), "Input Level not high enough"},
      {Quick({"--fault", "open-output=20996", "--qtf", "x.qtf"}), "Sound I/O Error: Simulated rig: unsupported wave format"},
      // A capture that cannot start is a device error at once, not silence or a long wait.
      {Quick({"--fault", "write-output=20996", "--qtf", "x.qtf"}), "Sound I/O Error: Simulated rig: unsupported wave format"},
      {Quick({"--fault", "add-input-buffer=20996", "--qtf", "x.qtf"}), "Sound I/O Error: Simulated rig: unsupported wave format"},
      {Quick({"--fault", "start-input=20996", "--qtf", "x.qtf"}), "Sound I/O Error: Simulated rig: unsupported wave format"},
      {Quick({"--fault", "restart-output=20996", "--qtf", "x.qtf"}), "Sound I/O Error: Simulated rig: unsupported wave format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    TempDir dir;
    const auto r = RunCli(dir, c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Each case asks for x.qtf, so its absence shows that the failure came before the file was
    // written.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.qtf")) << "a failed measurement writes nothing";
  }
}

TEST(QuarvelCli, WritesEveryRequestedFileOrNone) {
  struct Case {
    const char* name;
    Args files;
    const char* says;
  };
  // Each case has one path that cannot be written. In the first, the good path comes before the
  // bad one, so a tool that wrote files one by one would already have replaced out.qtf.
  const Case cases[] = {
      {"wav into a missing folder", {"--qtf", "out.qtf", "--wav", "missing/x.wav"}, "Cannot create \"missing/x.wav\""},
      {"qtf onto a folder", {"--qtf", "folder", "--wav", "out.wav"}, "Cannot write \"folder\": it is not a regular file"},
      {"float wav into a missing folder", {"--wav-float", "missing/x.wav", "--qtf", "out.qtf"},
       "Cannot create \"missing/x.wav\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    // An existing file with known content shows whether a refused run truncates or replaces it.
    std::ofstream(dir / "out.qtf") << "mine";
    const auto r = RunCli(dir, Quick(c.files));
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // A peak report here would mean that the measurement ran before the paths were checked.
    EXPECT_EQ(r.out, "") << "the paths are checked before the devices play";
    std::ifstream kept(dir / "out.qtf");
    // Reads the whole file back; the empty braces stand for the end-of-stream iterator.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.wav"));
    // folder, out.qtf and the captured cli.out and cli.err
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4) << "nothing left behind";
  }
}

TEST(QuarvelCli, BadArgumentsExitWithTwoAndNameTheAllowedValues) {
  struct Case {
    Args args;
    const char* says;
  };
  // The cases cover unknown commands and options, values outside a fixed list, malformed numbers,
  // options that do not fit the chosen model, missing or repeated values, and devices that do not
  // exist.
  const Case cases[] = {
      {{}, "no command"},
      {{"calibrate"}, "the commands are devices, measure, plot, response and acoustics"},
      {{"devices", "--all"}, "devices takes no options"},
      {{"measure", "--order", "18"}, "--order must be one of 12, 13, 14, 15, 16, 17"},
      {{"measure", "--rate", "96000"}, "--rate must be one of 8000, 11025, 22050, 32000, 44100, 48000"},
      {{"measure", "--averages", "3"}, "--averages must be one of 1, 2, 4, 8, 16, 32"},
      {{"measure", "--level", "-6dB"}, "--level must be one of 0, -3, -6, -10, -20"},
      {{"measure", "--atc", "yes"}, "--atc must be one of on, off"},
      {{"measure", "--atc-mode", "fast"}, "--atc-mode must be one of time, direct"},
      {{"measure", "--model", "speaker"}, "--model must be one of room, wire, gain-delay, fir"},
      {{"measure", "--model", "fir"}, "--model fir and --fir FILE go together"},
      {{"measure", "--gain", "2"}, "--gain and --delay apply to --model gain-delay only"},
      {{"measure", "--model", "gain-delay", "--gain", "nan"}, "--gain must be a number"},
      {{"measure", "--model", "gain-delay", "--delay", "-1"}, "--delay must be a whole number of samples"},
      {{"measure", "--noise", "3"}, "--noise must be \"off\" or a level in dBFS"},
      {{"measure", "--latency", "10,,20"}, "--latency must be a whole number"},
      {{"measure", "--pacing", "slow"}, "--pacing must be one of realtime, immediate"},
      {{"measure", "--order"}, "--order needs a value"},
      {{"measure", "--order=13", "--order", "14"}, "--order is given twice"},
      {{"measure", "--colour", "red"}, "unknown option \"--colour\" for measure; see quarvel-cli measure --help"},
      {{"help", "calibrate"}, "help takes one of the commands devices, measure, plot, response and acoustics"},
      {{"measure", "--qtf="}, "--qtf needs a file name"},
      {{"measure", "--input", "3"}, "no input device \"3\""},
      {{"measure", "--output", "Speakers"}, "no output device \"Speakers\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    TempDir dir;
    const auto r = RunCli(dir, c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Exactly one newline: the message must not be followed by the usage text, and it must end its
    // line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// One meaning per exit status, whatever the command: 3 for every input file that cannot be used.
TEST(QuarvelCli, AnInputFileThatCannotBeUsedExitsWithThree) {
  // The last case names a file that exists but holds no response; the others name files that do
  // not exist. Both kinds must end in the same status.
  const Args cases[] = {
      {"measure", "--model", "fir", "--fir", "missing.txt"},
      {"plot", "missing.qtf", "--time", "out.png"},
      {"plot", "missing.qtf", "--response", "out.png"},
      {"response", "missing.qtf", "--frd", "out.frd"},
      {"response", "README.md", "--frd", "out.frd"},
  };
  for (const Args& args : cases) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    TempDir dir;
    // Without this file the README.md case would fail for being absent instead of for its content.
    std::ofstream(dir / "README.md") << "# not a response\n";
    const auto r = RunCli(dir, args);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(QuarvelCli, APlotPrintsOnlyWhatItDrew) {
  TempDir dir;
  // WriteTimeFile returns an error text, so the empty string means success.
  ASSERT_EQ(files::WriteTimeFile(dir / "ir.qtf", 44100, std::vector<double>(4096, 1.0)), "");
  // Qt's offscreen platform notes a missing runtime folder; the user did not ask for that.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Copied before the unsetenv, because the pointer from getenv need not stay valid once the
  // environment changes.
  const std::string saved = runtime ? runtime : "";
  ::unsetenv("XDG_RUNTIME_DIR");
  const auto r = RunCli(dir, {"plot", "ir.qtf", "--time", "out.png"});
  // Put back only if it was set before; otherwise the test would leave behind an empty variable
  // that did not exist.
  if (runtime) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(r.out.rfind("time view: out.png", 0), 0u) << r.out;
}

TEST(QuarvelCli, EveryCommandAnswersHelpWithItsOwnOptions) {
  struct Case {
    Args args;
    const char* starts;
    std::vector<const char*> holds;
    std::vector<const char*> lacks;
  };
  // Help wins over whatever else is on the line: --order 99 would otherwise be refused with status
  // 2, and x.qtf does not exist. The lacks lists keep the options of one command out of another's
  // help.
  const Case cases[] = {
      {{"measure", "--help"}, "usage: quarvel-cli measure [options]\n",
       {"--order N", "--fir FILE", "--qtf FILE", "--wav-float FILE", "exit status: 0 success"},
       {"usage: quarvel-cli devices"}},
      {{"measure", "--order", "13", "-h"}, "usage: quarvel-cli measure [options]\n", {"--averages N"}, {}},
      {{"measure", "--order", "99", "--help"}, "usage: quarvel-cli measure [options]\n", {"--averages N"}, {}},
      {{"devices", "--help"}, "usage: quarvel-cli devices [--connect PORT=PEER ...]\n",
       {"lists the input and output devices", "--connect PORT=PEER", "--help"}, {"--order", "quarvel-cli measure"}},
      {{"devices", "--connect", "out=x", "-h"}, "usage: quarvel-cli devices [", {}, {"--order"}},
      {{"help", "devices"}, "usage: quarvel-cli devices [", {}, {"--order"}},
      {{"plot", "--help"}, "usage: quarvel-cli plot FILE --time|--response OUT.png [options]\n",
       {"--response OUT.png", "--time OUT.png", "--smooth"}, {"--order", "usage: quarvel-cli measure"}},
      {{"plot", "x.qtf", "--response", "x.png", "--help"}, "usage: quarvel-cli plot FILE", {"--smooth"}, {}},
      {{"help", "plot"}, "usage: quarvel-cli plot FILE", {"--smooth"}, {}},
      {{"help", "measure"}, "usage: quarvel-cli measure [options]\n", {"--order N"}, {}},
      {{"response", "x.qtf", "--help"}, "usage: quarvel-cli response FILE --frd OUT [options]\n",
       {"--cal FILE", "--smoothing S", "--window 10ms|20ms|full"}, {"--order", "usage: quarvel-cli plot"}},
      {{"help", "response"}, "usage: quarvel-cli response FILE", {"--frd OUT"}, {"--time OUT.png"}},
      {{"--help"}, "usage: quarvel-cli devices [--connect PORT=PEER ...]\n       quarvel-cli measure [options]\n",
       {"quarvel-cli COMMAND --help", "--order N", "--response OUT.png", "--frd OUT"}, {}},
  };
  for (const Case& c : cases) {
    // The modulo keeps the index valid for the case with a single argument: 1 % 1 is 0 and repeats
    // "--help", while with two or more arguments it is 1.
    SCOPED_TRACE(c.args[0] + " " + c.args[1 % c.args.size()]);
    TempDir dir;
    const auto r = RunCli(dir, c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << r.out;
    for (const char* text : c.holds) EXPECT_NE(r.out.find(text), std::string::npos) << text;
    EXPECT_NE(r.out.find("exit status: 0 success, 1 measurement failed, 2 bad arguments, 3 an input file"),
              std::string::npos)
        << "every help names the exit statuses";
    for (const char* text : c.lacks) EXPECT_EQ(r.out.find(text), std::string::npos) << text;
  }
}

TEST(QuarvelCli, DevicesCanBeChosenByNumberOrName) {
  TempDir dir;
  // Number 0 and this name are the ones the devices command lists for the rig.
  const auto r = RunCli(dir, Quick({"--model", "wire", "--input", "0", "--output", "Simulated rig"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto help = RunCli(dir, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("4 an output file cannot be written"), std::string::npos);
}

}  // namespace
}  // namespace quarvel::testing
