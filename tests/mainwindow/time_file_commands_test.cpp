/*
 * Runs the window's save and load commands with scripted dialog answers and checks the files and
 * the loaded data, mostly bit by bit. A test measures or writes a file, queues an answer, triggers
 * the command, and then reads the engine, the menus and the recorded messages. A load can ask
 * about the rate and then about the size, and it replaces the data only after both are settled.
 * Messages pile up in the fake dialogs, so tests clear them before the step they count. The last
 * tests on closing rely on whether the current response is an unsaved measurement.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QAction>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "mainwindow/ui/main_window.h"
#include "measure/process_values.h"
#include "platform/memory_settings_store.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/mainwindow/window_bench.h"
#include "tests/support/sndfile_write.h"
#include "tests/support/temp_dir.h"

namespace quarvel::mainwindow {
namespace {

using platform::FileDialogAnswer;
using platform::MessageResult;

// A file of raw records, each a double in little-endian order, written without our code.
void WriteRecords(const std::filesystem::path& path, const std::vector<double>& records) {
  std::ofstream out(path, std::ios::binary);
  for (const double r : records) {
    const auto bits = std::bit_cast<std::uint64_t>(r);
    // Shifting takes the lowest byte first whatever the host's byte order: 1.0 goes out as six
    // zero bytes, then F0 and 3F.
    for (int i = 0; i < 8; ++i) out.put(static_cast<char>(bits >> (8 * i)));
  }
}

std::vector<double> ReadRecords(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The bytes are unsigned so that values from 0x80 up are not sign-extended when they are widened
  // and shifted below.
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  // Whole records only: a tail shorter than 8 bytes is dropped, so 20 bytes give 2 records.
  std::vector<double> records(bytes.size() / 8);
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::uint64_t bits = 0;
    for (int b = 0; b < 8; ++b) bits |= std::uint64_t{bytes[8 * i + static_cast<std::size_t>(b)]} << (8 * b);
    records[i] = std::bit_cast<double>(bits);
  }
  return records;
}

// Rate and samples as a time file's records.
std::vector<double> TimeFileRecords(double rate, const std::vector<double>& samples) {
  std::vector<double> records{rate};
  records.insert(records.end(), samples.begin(), samples.end());
  return records;
}

// A decaying response with its peak at `peakAt` (0-based), every value a different bit pattern.
std::vector<double> Response(std::size_t n, std::size_t peakAt) {
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i);
    x[i] = std::sin(0.37 * t) / (1.0 + 0.01 * t);
  }
  // All other values lie within -1 ... 1, so this is the peak by far. It is negative, and the
  // tests expect Peak as 1234.5678, the magnitude.
  x[peakAt] = -1234.5678;
  return x;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  // Comparing bytes tells 0.0 from -0.0, which == would not. The sizes come first, since memcmp
  // reads the length of `a` from both.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

class TimeFileCommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }

  QAction& Act(const char* name) { return bench.Act(name); }
  measure::TTimeData& Data() { return window->Engine().TimeData(); }

  void Measure() {
    Act("MLSONLY1").trigger();
    bench.Pump();
    // On failure this leaves only the helper, and the calling test goes on.
    ASSERT_TRUE(Data().DataValid);
  }
  // `filter` counts from 1 in the dialog's filter list. When saving, 1 is the .QTF file, 2 the
  // 16-bit WAV and 3 the float WAV.
  void AnswerFile(const std::filesystem::path& path, int filter = 1) {
    dialogs.fileAnswers.push_back(FileDialogAnswer{path.string(), filter});
  }
  void Load(const std::filesystem::path& path) {
    // The answer has to be queued before the command is triggered; a file dialog without one
    // counts as cancelled.
    AnswerFile(path);
    Act("LOADTIMEFILE1").trigger();
  }
  // The menus and the cursor as they are when no load runs.
  void ExpectIdle() {
    for (const char* menu : {"DATA1", "FFT1", "DEFAULT1", "AVERAGING1", "RUN1", "SETUP1", "HELP1"}) {
      EXPECT_TRUE(Act(menu).isEnabled()) << menu;
    }
    EXPECT_FALSE(app.busy());
  }

  testing::TempDir dir;
  platform::MemorySettingsStore store = testing::NotFirstStartStore();
  testing::RecordingHelpViewer help;
  testing::WindowBench bench{store, help};
  // These refer into `bench` and therefore have to be declared after it.
  testing::FakeApplication& app = bench.app;
  testing::FakeDialogs& dialogs = bench.dialogs;
  std::unique_ptr<TForm1>& window = bench.window;
};

TEST_F(TimeFileCommandsTest, AMeasurementSavedAndLoadedBackIsRestoredBitForBit) {
  Measure();
  // A copy, because the next measurement overwrites the window's response.
  const std::vector<double> measured = Data().ImpulseResponse;
  const double peak = Data().Peak;
  const std::int32_t peakPosition = Data().PeakPosition;

  AnswerFile(dir / "room.QTF");
  Act("SAVETIMEFILE1").trigger();
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  const auto& save = dialogs.saveRequests[0];
  EXPECT_EQ(save.title, "Save time file to: ");
  EXPECT_EQ(save.filter, "QVL Time File|*.QTF|WAV File (Export to smaart)|*.WAV|WAV 32-bit float (*.wav)|*.wav");
  EXPECT_EQ(save.defaultExtension, "QTF");
  EXPECT_TRUE(save.overwritePrompt);
  const std::vector<double> records = ReadRecords(dir / "room.QTF");
  // One record for the rate and 4096 for the samples.
  ASSERT_EQ(records.size(), 4097u);
  EXPECT_EQ(records[0], 44100.0);
  EXPECT_TRUE(SameBits({records.begin() + 1, records.end()}, measured));

  Measure();  // another response replaces the first
  // If both measurements were equal, the load below would have nothing to restore and would prove
  // nothing.
  ASSERT_FALSE(SameBits(Data().ImpulseResponse, measured));
  ASSERT_TRUE(Act("AGAIN1").isVisible());
  dialogs.shownMessages.clear();
  Load(dir / "room.QTF");
  ASSERT_EQ(dialogs.openRequests.size(), 1u);
  const auto& open = dialogs.openRequests[0];
  EXPECT_EQ(open.title, "Select time file for load");
  EXPECT_EQ(open.filter,
            "QVL Time File|*.QTF|WAV File (any length, 16/24/32-bit or float)|*.wav;*.WAV|"
            "Text impulse response (one value a line)|*.txt;*.TXT;*.dat;*.DAT|All files|*.*");
  EXPECT_EQ(open.defaultExtension, "qtf");
  EXPECT_TRUE(open.fileMustExist);

  // Same rate and size: nothing to ask, and the whole response is shown.
  EXPECT_TRUE(dialogs.shownMessages.empty());
  EXPECT_EQ(window->TimeView().CutLeft, 1);
  // The measurement had left the window ending at 1024; the load opens it to the full 4095.
  EXPECT_EQ(window->TimeView().CutRight, 4095);
  EXPECT_TRUE(SameBits(Data().ImpulseResponse, measured));
  EXPECT_EQ(Data().Peak, peak);
  EXPECT_EQ(Data().PeakPosition, peakPosition);
  EXPECT_TRUE(Data().DataValid);
  // An order of 12 stands for a block of 2 to the 12th, 4096 samples.
  EXPECT_EQ(measure::GetMlsOrder(), 12);
  EXPECT_TRUE(Act("N4k1").isChecked());
  EXPECT_TRUE(Act("N44100Sps1").isChecked());
  EXPECT_FALSE(Act("AGAIN1").isVisible()) << "hidden until the next measurement";
  ExpectIdle();
}

TEST_F(TimeFileCommandsTest, AFileOfAnotherRateAndSizeSwitchesBothThroughTheirCommands) {
  const std::vector<double> x = Response(8192, 300);
  WriteRecords(dir / "a.QTF", TimeFileRecords(48000.0, x));
  Load(dir / "a.QTF");
  // No answers are scripted, and the load still goes through both questions. The rate is asked
  // first, then the size.
  ASSERT_EQ(dialogs.shownMessages.size(), 2u);
  EXPECT_EQ(dialogs.shownMessages[0].text, "Changing the samplerate voids memory data, Proceed anyway?");
  EXPECT_EQ(dialogs.shownMessages[1].caption, "Changing MLS Size");
  EXPECT_EQ(measure::GetSampleRate(), 48000);
  EXPECT_EQ(measure::GetMlsOrder(), 13);
  EXPECT_TRUE(Act("N48000Sps1").isChecked());
  EXPECT_TRUE(Act("N8k1").isChecked());
  // Going through the menu commands also stores the new settings, as a user's own choice would.
  EXPECT_EQ(store.ReadInteger("SAMPLERATE"), 48000);
  EXPECT_EQ(store.ReadInteger("MLS Traps"), 13);
  EXPECT_EQ(Data().BlockSize, 8192);
  EXPECT_EQ(Data().RecordBuffer.size(), 2u * 8192u) << "the devices were prepared for the new size";
  EXPECT_TRUE(SameBits(Data().ImpulseResponse, x));
  EXPECT_EQ(Data().Peak, 1234.5678);
  // Positions count from 1, so the peak written at index 300 is reported as 301.
  EXPECT_EQ(Data().PeakPosition, 301);

  // 16000 is no rate of the menu: the item stays, asking nothing, and the response keeps its
  // rate; 6000 samples round to order 13 and fit.
  std::vector<double> y = Response(6000, 10);
  // The base-2 logarithm of 6000 is 12.55, which rounds to 13, and a block of 8192 holds the
  // samples.
  WriteRecords(dir / "b.QTF", TimeFileRecords(16000.0, y));
  Load(dir / "b.QTF");
  // Still the two messages of the first load, as they were not cleared.
  EXPECT_EQ(dialogs.shownMessages.size(), 2u);
  EXPECT_EQ(measure::GetSampleRate(), 48000);
  // The rate of the response is kept apart from the rate chosen in the menu, so the two can differ
  // after a load.
  EXPECT_EQ(measure::GetResponseRate(), 16000u);
  EXPECT_EQ(measure::GetMlsOrder(), 13);
  y.resize(8192, 0.0);
  EXPECT_TRUE(SameBits(Data().ImpulseResponse, y)) << "the rest of the block is cleared";
  EXPECT_EQ(Data().PeakPosition, 11);
  ExpectIdle();

  // Saved again, it keeps its rate; a measurement is the item's again.
  AnswerFile(dir / "c.QTF");
  Act("SAVETIMEFILE1").trigger();
  EXPECT_EQ(ReadRecords(dir / "c.QTF").front(), 16000.0);
  Measure();
  EXPECT_EQ(measure::GetResponseRate(), 48000u);
}

TEST_F(TimeFileCommandsTest, TheFirstOfEqualPeaksWinsAndAnAllZeroFileKeepsThePeakPosition) {
  std::vector<double> x(4096, 0.0);
  // Both values have the magnitude 3, and the earlier one keeps the peak: index 99, position 100.
  x[99] = 3.0;
  x[200] = -3.0;
  WriteRecords(dir / "ties.QTF", TimeFileRecords(44100.0, x));
  Load(dir / "ties.QTF");
  EXPECT_EQ(Data().Peak, 3.0);
  EXPECT_EQ(Data().PeakPosition, 100);

  WriteRecords(dir / "zero.QTF", TimeFileRecords(44100.0, std::vector<double>(4096, 0.0)));
  Load(dir / "zero.QTF");
  EXPECT_EQ(Data().Peak, 0.0);
  // No sample rises above a peak of 0, so the position still is the 100 of the file before.
  EXPECT_EQ(Data().PeakPosition, 100);
  EXPECT_TRUE(Data().DataValid);
}

TEST_F(TimeFileCommandsTest, EveryFileTheReaderRefusesIsReportedAndChangesNothing) {
  Measure();
  Act("N8k1").trigger();  // order 13, so that a refused load of another size would show
  Measure();
  ASSERT_TRUE(Act("AGAIN1").isVisible());
  const std::vector<double> before = Data().ImpulseResponse;
  const double peak = Data().Peak;
  const std::int32_t peakPosition = Data().PeakPosition;

  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // when the path is returned.
  const auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return dir / name;
  };
  std::vector<double> withNan = Response(8192, 5);
  withNan[4000] = std::numeric_limits<double>::quiet_NaN();
  // These files name 48000 while the window stands at 44100, so a rate switched before the refusal
  // would show.
  WriteRecords(dir / "nan.QTF", TimeFileRecords(48000.0, withNan));
  // The logarithm of 4097 rounds to 12, but a block of 4096 is one sample short. 131073 in the
  // next file exceeds the 131072 of order 17 in the same way.
  WriteRecords(dir / "long.QTF", TimeFileRecords(48000.0, Response(4097, 5)));  // order 12, one too many
  WriteRecords(dir / "huge.QTF", TimeFileRecords(48000.0, Response(131073, 5)));
  WriteRecords(dir / "rate.QTF", {48000.0});
  std::filesystem::create_directory(dir / "folder.QTF");
  const std::vector<std::uint8_t> cutWav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 9, 0, 0, 0};
  // The last line holds two values where a text response has one a line.
  const std::string badText = "# rate 48000\n0.5\n0.25 0.125\n";
  // "short.QTF" lacks one byte of its last record, "rate.QTF" has no samples, "missing.QTF" does
  // not exist and "folder.QTF" is a directory.
  const std::filesystem::path files[] = {
      write("cut.wav", cutWav),
      write("bad.txt", {badText.begin(), badText.end()}),
      write("empty.QTF", {}), write("short.QTF", std::vector<std::uint8_t>(8 * 4097 - 1, 0)),
      dir / "rate.QTF",       dir / "nan.QTF",
      dir / "long.QTF",       dir / "huge.QTF",
      dir / "missing.QTF",    dir / "folder.QTF"};
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    dialogs.shownMessages.clear();
    Load(file);
    ASSERT_EQ(dialogs.shownMessages.size(), 1u) << "no question, only the refusal";
    EXPECT_EQ(dialogs.shownMessages[0].icon, platform::MessageIcon::Error);
    // The message has to name the file, whatever else it says about the reason.
    EXPECT_NE(dialogs.shownMessages[0].text.find(file.filename().string()), std::string::npos)
        << dialogs.shownMessages[0].text;
    EXPECT_TRUE(SameBits(Data().ImpulseResponse, before));
    EXPECT_EQ(Data().Peak, peak);
    EXPECT_EQ(Data().PeakPosition, peakPosition);
    EXPECT_EQ(measure::GetSampleRate(), 44100);
    EXPECT_EQ(measure::GetMlsOrder(), 13);
    EXPECT_TRUE(Act("AGAIN1").isVisible());
    ExpectIdle();
  }
}

// Noise with a peak, as a WAV from elsewhere holds it.
std::vector<double> ForeignResponse(std::size_t n, std::size_t peakAt, unsigned seed) {
  std::vector<double> x(n);
  // The unsigned arithmetic wraps at 32 bits, so a seed yields the same noise everywhere.
  std::uint32_t state = seed;
  for (double& v : x) {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits divided by 2 to the 24th lie in 0 ... 1, so the noise stays within -0.01
    // ... 0.01, far below the peak of 0.9.
    v = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.02;
  }
  x[peakAt] = 0.9;
  return x;
}

TEST_F(TimeFileCommandsTest, A67200SampleFloatWavLoadsAsTheSameSamplesInAPowerOfTwoFileAndSaysSo) {
  const std::vector<double> x = ForeignResponse(67200, 480, 3);
  std::vector<double> padded = x;
  // 65536 is too small for 67200 samples, so the block is the next power of two, 131072. The
  // logarithm, 16.04, would round down to 16, so a WAV is not sized by rounding as a .QTF is.
  padded.resize(131072, 0.0);
  testing::WriteWithLibsndfile(dir / "peer.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, x);
  testing::WriteWithLibsndfile(dir / "pow2.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, padded);

  // The samples as float holds them, zeros after: what both files must load as.
  std::vector<double> want(padded.size());
  // The file holds 32-bit floats, so each sample loses precision once when written. Without this
  // step the comparison by bits would fail.
  std::transform(padded.begin(), padded.end(), want.begin(), [](double v) { return static_cast<double>(static_cast<float>(v)); });

  Load(dir / "pow2.wav");
  ASSERT_EQ(dialogs.shownMessages.size(), 2u) << "the rate and the size; nothing cut or padded: no note";
  EXPECT_EQ(dialogs.shownMessages[1].caption, "Changing MLS Size");
  EXPECT_EQ(measure::GetSampleRate(), 48000);
  EXPECT_EQ(measure::GetMlsOrder(), 17);
  EXPECT_TRUE(Act("N128k1").isChecked());
  EXPECT_TRUE(SameBits(Data().ImpulseResponse, want));

  // Cleared, so that the next load must write every sample.
  std::fill(Data().ImpulseResponse.begin(), Data().ImpulseResponse.end(), 0.0);
  dialogs.shownMessages.clear();
  Load(dir / "peer.wav");
  // The window already stands at 48000 and order 17 from the file before, so neither question
  // comes.
  ASSERT_EQ(dialogs.shownMessages.size(), 1u) << "the same rate and size: only the note";
  EXPECT_EQ(dialogs.shownMessages[0].icon, platform::MessageIcon::Information);
  EXPECT_EQ(dialogs.shownMessages[0].text,
            "\"" + (dir / "peer.wav").string() + "\": 67200 samples padded with zeros to 131072");
  EXPECT_TRUE(dialogs.choiceRequests.empty()) << "one channel: nothing to choose";
  EXPECT_TRUE(SameBits(Data().ImpulseResponse, want));
  EXPECT_EQ(Data().PeakPosition, 481);
  EXPECT_TRUE(Data().DataValid);
  ExpectIdle();
}

TEST_F(TimeFileCommandsTest, OfAStereoWavTheChosenChannelLoadsTheRightOneByDefaultAndCancelLoadsNothing) {
  std::vector<double> frames;
  const std::vector<double> left = ForeignResponse(4096, 100, 1);
  const std::vector<double> right = ForeignResponse(4096, 900, 2);
  // A stereo file holds its samples frame by frame, left then right.
  for (std::size_t i = 0; i < 4096; ++i) frames.insert(frames.end(), {left[i], right[i]});
  // 24 bits round the samples, so the expected values are read back from the file and not taken
  // from `left` and `right`.
  testing::WriteWithLibsndfile(dir / "st.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, frames);
  // What libsndfile reads of each channel, in 16-bit units.
  SF_INFO info{};
  SNDFILE* file = sf_open((dir / "st.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  std::vector<double> stored(frames.size());
  // sf_read_double counts single values, not frames: 8192 for 4096 stereo frames.
  ASSERT_EQ(sf_read_double(file, stored.data(), static_cast<sf_count_t>(stored.size())),
            static_cast<sf_count_t>(stored.size()));
  sf_close(file);
  const auto channelOf = [&](std::size_t channel) {
    std::vector<double> one;
    // libsndfile scales to -1 ... 1. Multiplying by 32768, a power of two, is exact, so the result
    // can be compared by bits.
    for (std::size_t i = channel; i < stored.size(); i += 2) one.push_back(stored[i] * 32768.0);
    return one;
  };

  const struct {
    const char* what;
    std::optional<int> answer;
    std::size_t channel;
  } cases[] = {{"left chosen", 0, 0}, {"right chosen", 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts a measurement in place of the last load, so that a load doing nothing cannot pass.
    Measure();
    dialogs.choiceRequests.clear();
    dialogs.choiceAnswers = {c.answer};
    Load(dir / "st.wav");
    ASSERT_EQ(dialogs.choiceRequests.size(), 1u);
    EXPECT_EQ(dialogs.choiceRequests[0].items, (std::vector<std::string>{"1 (left)", "2 (right)"}));
    // The index counts from 0, so 1 offers the right channel.
    EXPECT_EQ(dialogs.choiceRequests[0].initial, 1) << "the measurement channel";
    EXPECT_NE(dialogs.choiceRequests[0].prompt.find("st.wav"), std::string::npos);
    EXPECT_TRUE(SameBits(Data().ImpulseResponse, channelOf(c.channel)));
    ExpectIdle();
  }

  Measure();
  const std::vector<double> before = Data().ImpulseResponse;
  dialogs.shownMessages.clear();
  // An empty answer is Cancel in the choice of channel.
  dialogs.choiceAnswers = {std::nullopt};
  Load(dir / "st.wav");
  EXPECT_TRUE(dialogs.shownMessages.empty());
  EXPECT_TRUE(SameBits(Data().ImpulseResponse, before));
  EXPECT_TRUE(Act("AGAIN1").isVisible()) << "nothing of the load began";
  ExpectIdle();
}

// The decision for a text response without a rate: the window's current rate, said in the note.
TEST_F(TimeFileCommandsTest, ATextResponseWithoutARateTakesTheCurrentOne) {
  // A rate other than the 44100 of the start, so that the current rate can be told from a fixed
  // default.
  Act("N32000Sps1").trigger();
  dialogs.shownMessages.clear();
  std::ofstream(dir / "ir.txt") << "0.25\n-1\n0.5\n";
  Load(dir / "ir.txt");
  ASSERT_EQ(dialogs.shownMessages.size(), 1u) << "no rate question, only the note";
  // Both remarks come in one message, a line each.
  EXPECT_EQ(dialogs.shownMessages[0].text, "\"" + (dir / "ir.txt").string() +
                                               "\" names no sample rate: taken as 32000 Hz\n\"" +
                                               (dir / "ir.txt").string() + "\": 3 samples padded with zeros to 4096");
  EXPECT_EQ(measure::GetSampleRate(), 32000);
  std::vector<double> want{0.25, -1, 0.5};
  want.resize(4096, 0.0);
  EXPECT_TRUE(SameBits(Data().ImpulseResponse, want));
  // The -1 has the largest magnitude and is the second sample.
  EXPECT_EQ(Data().PeakPosition, 2);
}

TEST_F(TimeFileCommandsTest, ANoToEitherQuestionEndsTheLoadAndChangesNothing) {
  // Each file differs from the window in one respect only, so a single question comes and its
  // caption tells which.
  const struct {
    const char* what;
    double rate;
    std::size_t samples;
    const char* asked;
  } cases[] = {
      {"another size", 44100.0, 8192, "Changing MLS Size"},
      {"another rate", 48000.0, 4096, "Quarvel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Measure();
    const std::vector<double> before = Data().ImpulseResponse;
    // A copy, to show afterwards that the refused load did not open the full window.
    const TTimeView view = window->TimeView();
    WriteRecords(dir / "other.QTF", TimeFileRecords(c.rate, Response(c.samples, 7)));
    dialogs.shownMessages.clear();
    dialogs.messageAnswers = {MessageResult::No};
    Load(dir / "other.QTF");
    ASSERT_EQ(dialogs.shownMessages.size(), 1u);
    EXPECT_EQ(dialogs.shownMessages[0].caption, c.asked);
    EXPECT_EQ(measure::GetMlsOrder(), 12);
    EXPECT_EQ(measure::GetSampleRate(), 44100);
    EXPECT_TRUE(Act("N4k1").isChecked());
    EXPECT_TRUE(Act("N44100Sps1").isChecked());
    EXPECT_EQ(Data().BlockSize, 4096);
    EXPECT_TRUE(Data().DataValid);
    EXPECT_TRUE(SameBits(Data().ImpulseResponse, before));
    EXPECT_EQ(window->TimeView().CutLeft, view.CutLeft);
    EXPECT_EQ(window->TimeView().CutRight, view.CutRight);
    ExpectIdle();
  }
}

// The close sequence writes "Temperatur": whether it is in the store tells whether the window closed.
TEST_F(TimeFileCommandsTest, ExitAsksOnceWhileTheMeasurementIsUnsavedAndNoKeepsTheWindow) {
  Measure();
  dialogs.shownMessages.clear();
  dialogs.messageAnswers = {MessageResult::No};
  Act("EXIT1").trigger();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].text, "The last measurement has not been saved. Quit anyway?");
  EXPECT_EQ(dialogs.shownMessages[0].icon, platform::MessageIcon::Question);
  EXPECT_EQ(dialogs.shownMessages[0].buttons, platform::MessageButtons::YesNo);
  // Only the presence of a value counts here, not what it is.
  EXPECT_FALSE(store.ReadFloat("Temperatur")) << "No keeps the window";

  AnswerFile(dir / "kept.QTF");
  Act("SAVETIMEFILE1").trigger();
  dialogs.shownMessages.clear();
  // close() returns whether the window accepted closing.
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(dialogs.shownMessages.empty()) << "saved: nothing to ask";
  EXPECT_TRUE(store.ReadFloat("Temperatur"));
}

TEST_F(TimeFileCommandsTest, ExitAfterALoadAsksNothingAndAfterANewMeasurementYesQuits) {
  WriteRecords(dir / "a.QTF", TimeFileRecords(44100.0, Response(4096, 1)));
  Load(dir / "a.QTF");
  ASSERT_TRUE(Data().DataValid);
  {
    // Nothing measured yet, or only the loaded response: no question.
    testing::RecordingHelpViewer otherHelp;
    // The second window gets a store of its own; closing it writes there, and the last check of
    // this test still depends on `store`.
    platform::MemorySettingsStore otherStore;
    otherStore.WriteInteger("MLSVOL", 16422);
    testing::WindowBench fresh{otherStore, otherHelp};
    EXPECT_TRUE(fresh.window->close());
    EXPECT_TRUE(fresh.dialogs.shownMessages.empty());
  }
  Measure();
  dialogs.shownMessages.clear();
  dialogs.messageAnswers = {MessageResult::Yes};
  EXPECT_TRUE(window->close());
  // The load at the beginning does not cover the newer measurement, so the question is back.
  EXPECT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_TRUE(store.ReadFloat("Temperatur"));
}

TEST_F(TimeFileCommandsTest, ExitRightAfterALoadAsksNothing) {
  WriteRecords(dir / "a.QTF", TimeFileRecords(44100.0, Response(4096, 1)));
  // Measured before the load: the unsaved measurement is replaced by the file's response and no
  // longer gives cause to ask.
  Measure();
  Load(dir / "a.QTF");
  dialogs.shownMessages.clear();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(dialogs.shownMessages.empty());
}

TEST_F(TimeFileCommandsTest, WhileALoadRunsTheMainMenusAreDisabledAndTheCursorBusy) {
  Measure();
  WriteRecords(dir / "a.QTF", TimeFileRecords(44100.0, Response(4096, 1)));
  // Each flag starts opposite to what is expected, so the test fails if the posted function never
  // runs.
  struct Seen {
    bool busy = false;
    std::vector<bool> menus;
    bool help = false;
    bool again = true;
  } seen;
  // Runs when the load lets pending events run after disabling the menus.
  app.Post([&] {
    seen.busy = app.busy();
    for (const char* menu : {"DATA1", "FFT1", "DEFAULT1", "AVERAGING1", "RUN1", "SETUP1"}) {
      seen.menus.push_back(Act(menu).isEnabled());
    }
    // HELP1 is the one main menu that stays enabled during a load.
    seen.help = Act("HELP1").isEnabled();
    seen.again = Act("AGAIN1").isVisible();
  });
  Load(dir / "a.QTF");
  EXPECT_TRUE(seen.busy);
  EXPECT_EQ(seen.menus, std::vector<bool>(6, false));
  EXPECT_TRUE(seen.help);
  EXPECT_FALSE(seen.again);
  ExpectIdle();
}

TEST_F(TimeFileCommandsTest, ALoadedResponseIsNoLongerHeldBackByALowLevel) {
  // Set by hand in place of a measurement at a low level; the load has to clear it, or the
  // response would be held back.
  Data().LevelTooLow = true;
  WriteRecords(dir / "a.QTF", TimeFileRecords(44100.0, Response(4096, 1)));
  Load(dir / "a.QTF");
  EXPECT_FALSE(Data().LevelTooLow);
}

TEST_F(TimeFileCommandsTest, TheWavExportReadsBackWithLibsndfile) {
  Measure();
  const std::vector<double> x = Data().ImpulseResponse;
  const double peak = Data().Peak;
  AnswerFile(dir / "room.WAV", 2);
  Act("SAVETIMEFILE1").trigger();
  EXPECT_TRUE(dialogs.shownMessages.empty());
  // A header of 44 bytes and 2 bytes for each of the 4096 samples, 8236 in all.
  EXPECT_EQ(std::filesystem::file_size(dir / "room.WAV"), 44u + 2u * 4096u);

  SF_INFO info{};
  SNDFILE* file = sf_open((dir / "room.WAV").c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  ASSERT_EQ(info.frames, 4096);
  std::vector<short> s(4096);
  EXPECT_EQ(sf_read_short(file, s.data(), 4096), 4096);
  sf_close(file);
  // Turns the position, which counts from 1, into an index.
  const std::size_t at = static_cast<std::size_t>(Data().PeakPosition - 1);
  EXPECT_EQ(std::abs(s[at]), 32766);
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The export scales the peak to 32766 and rounds to whole numbers, so a sample may be off by
    // half a unit at most.
    ASSERT_LE(std::abs(s[i] - x[i] * 32766.0 / peak), 0.5) << i;
  }
}

TEST_F(TimeFileCommandsTest, TheFloatWavKeepsSamplesAndTimeOriginAndLoadsBackWithItsRateAndOrder) {
  // A wire: the cue must fall on the sample where a path without delay lands.
  platform::simrig::SimulatedRigOptions wire = testing::ImmediateRig();
  wire.model = platform::simrig::DutModel::Wire();
  // The rig has to be a wire before the measurement, or the delay of the room would hide where the
  // time origin lies.
  bench.rig.SetOptions(wire);
  Act("N48000Sps1").trigger();
  Act("N8k1").trigger();
  Act("ATC1").trigger();
  Act("CORRECTDIRECT1").trigger();
  Act("FOUR1").trigger();
  Measure();
  const std::vector<double> x = Data().ImpulseResponse;
  dialogs.shownMessages.clear();  // the questions of the rate and size changes
  AnswerFile(dir / "room.wav", 3);
  Act("SAVETIMEFILE1").trigger();
  EXPECT_TRUE(dialogs.shownMessages.empty());

  SF_INFO info{};
  SNDFILE* file = sf_open((dir / "room.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.samplerate, 48000);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  ASSERT_EQ(info.frames, 8192);
  std::vector<float> s(8192);
  EXPECT_EQ(sf_read_float(file, s.data(), 8192), 8192);
  // The float file carries the samples without scaling, so they have to be equal and not just
  // close.
  for (std::size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i], static_cast<float>(x[i])) << i;
  SF_CUES cues{};
  ASSERT_EQ(sf_command(file, SFC_GET_CUE, &cues, sizeof cues), SF_TRUE);
  EXPECT_EQ(cues.cue_count, 1u);
  // The cue counts samples from 0 and PeakPosition from 1; with a wire, the two name the same
  // sample.
  EXPECT_EQ(cues.cue_points[0].sample_offset, static_cast<std::uint32_t>(Data().PeakPosition - 1));
  EXPECT_EQ(cues.cue_points[0].sample_offset, 19u) << "CORRECT DIRECT: a wire lands at lag 19";
  EXPECT_STREQ(sf_get_string(file, SF_STR_COMMENT),
               "Quarvel impulse response, MLS order 13, 4 averages, time correction CORRECT DIRECT");
  sf_close(file);

  // Leaves the rate and size of the file, so that the load has to bring both back.
  Act("N44100Sps1").trigger();
  Act("N4k1").trigger();
  Load(dir / "room.wav");
  EXPECT_EQ(measure::GetSampleRate(), 48000);
  EXPECT_EQ(measure::GetMlsOrder(), 13);
  EXPECT_TRUE(Act("N48000Sps1").isChecked());
  EXPECT_TRUE(Act("N8k1").isChecked());
  ASSERT_EQ(Data().ImpulseResponse.size(), 8192u);
  // A float widens to double exactly, so the only loss is the one from writing the file.
  for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(Data().ImpulseResponse[i], static_cast<float>(x[i])) << i;
  EXPECT_TRUE(Data().DataValid);
  ExpectIdle();
}

// Under "CORRECT TIME" a wire lands one sample before the first (at the last, circularly):
// there is no sample to carry the cue, so the file has none. Without time correction the
// block starts with the playback: sample 0.
TEST_F(TimeFileCommandsTest, TheFloatWavCarriesACueOnlyWhereTheTimeOriginHasASample) {
  platform::simrig::SimulatedRigOptions wire = testing::ImmediateRig();
  wire.model = platform::simrig::DutModel::Wire();
  bench.rig.SetOptions(wire);
  Act("ATC1").trigger();
  Measure();
  // A maximum length sequence of order 12 has 4095 samples, one less than the block, so the sample
  // before the first is the 4095th in the circle.
  EXPECT_EQ(Data().PeakPosition, Data().BlockSize - 1);
  EXPECT_FALSE(files::FloatWavInfo(FloatWavMeasurement(window->Engine())).timeOrigin.has_value());
  AnswerFile(dir / "time.wav", 3);
  Act("SAVETIMEFILE1").trigger();
  SF_INFO info{};
  SNDFILE* file = sf_open((dir / "time.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.frames, 4096);
  std::uint32_t cueCount = 0;
  // Either answer means that there is no cue: the command fails, or it counts none.
  EXPECT_TRUE(sf_command(file, SFC_GET_CUE_COUNT, &cueCount, sizeof cueCount) == SF_FALSE || cueCount == 0);
  sf_close(file);

  // The second trigger switches the time correction off, and the time origin follows without a new
  // measurement.
  Act("ATC1").trigger();
  EXPECT_EQ(files::FloatWavInfo(FloatWavMeasurement(window->Engine())).timeOrigin, 0u);
}

TEST_F(TimeFileCommandsTest, AFailedSaveIsReportedAndACancelledOneWritesNothing) {
  Act("SAVETIMEFILE1").trigger();  // no answer scripted: cancelled
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // The folder does not exist, so the file cannot be created.
  AnswerFile(dir / "no such folder" / "a.QTF");
  Act("SAVETIMEFILE1").trigger();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].icon, platform::MessageIcon::Error);
  Act("LOADTIMEFILE1").trigger();  // cancelled
  // The message is still the one of the failed save; cancelling a load adds none.
  EXPECT_EQ(dialogs.shownMessages.size(), 1u);
  ExpectIdle();
}

}  // namespace
}  // namespace quarvel::mainwindow
