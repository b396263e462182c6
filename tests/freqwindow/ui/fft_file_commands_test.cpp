// The GRAPH, CAL, OVERLAY and SHOW commands of the real window under offscreen Qt, with the
// files on disk, a fake host and scripted dialogs; printing through the real QPrinter to PDF.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "files/response_file.h"
#include "freqwindow/ui/fft_display.h"
#include "freqwindow/window_status.h"
#include "platform/qt/image_box.h"
#include "platform/qt/qt_printer.h"
#include "tests/freqwindow/ui/fake_frequency_host.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/frd_rows.h"
#include "tests/support/temp_dir.h"

namespace quarvel::freqwindow::ui {
namespace {

using common::TDisplayColors;
using platform::FileDialogAnswer;
using platform::MessageIcon;
using platform::MessageResult;

// Goes channel by channel so a host colour can be compared with what QImage::pixelColor returns.
QColor Of(common::TColor color) { return QColor(common::RedOf(color), common::GreenOf(color), common::BlueOf(color)); }

std::uintmax_t SizeOf(const std::filesystem::path& path) { return std::filesystem::file_size(path); }

// The four-iterator std::equal also compares lengths, so a vector that lost its tail counts as
// different and two empty ones as the same. Values are compared exactly, because the tests use
// this for data that must not have been touched at all.
bool Same(const std::vector<dsp::TMagPhaseBin>& a, const std::vector<dsp::TMagPhaseBin>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return x.magnitude == y.magnitude && x.phase == y.phase; });
}
// The same exact comparison for smooth curves, whose points carry their own frequency and so must
// match in three fields.
bool Same(const std::vector<dsp::TFreqPoint>& a, const std::vector<dsp::TFreqPoint>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.frequency == y.frequency && x.magnitude == y.magnitude && x.phase == y.phase;
  });
}

// Keeps the first bytes and drops the rest; a size of 0 leaves an empty file that still exists.
void CutTo(const std::filesystem::path& path, std::uintmax_t size) { std::filesystem::resize_file(path, size); }

// What a poppler tool says of a PDF file.
QString Poppler(const char* tool, const QStringList& arguments) {
  QProcess process;
  // The tool is looked up on the PATH. If it cannot be started, waitForFinished returns false and
  // the expectation below names the tool; the helper still returns, so the caller's own checks
  // then fail on empty text.
  process.start(QString::fromLatin1(tool), arguments);
  EXPECT_TRUE(process.waitForFinished(60000)) << tool;
  EXPECT_EQ(process.exitCode(), 0) << tool << ": " << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Each test sets up the host and queues dialog answers first, then opens the window and triggers
// its actions. A file or print dialog that finds no queued answer counts as cancelled. The host
// with its settings store outlives the window, so a second Open() plays the part of the next
// session.
class FftFileCommandsTest : public ::testing::Test {
 protected:
  // Qt needs its application object before the first widget is made, hence once for the suite and
  // ahead of SetUp.
  static void SetUpTestSuite() { testing::QtApp(); }

  void SetUp() override {
    // A single non-zero sample has the same magnitude at every frequency, so expected levels can
    // be worked out by hand.
    host.samples[99] = 1000.0;  // a flat response of magnitude 1000
    // Kept so that TearDown can leave the temporary folder before the fixture's members, and with
    // them the folder object, are destroyed.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());  // where the quicksaves land
  }
  void TearDown() override {
    // A QPointer turns null when its widget is destroyed, so this also works for a test that
    // closed its window itself or never opened one.
    if (window) window->close();
    std::filesystem::current_path(previous);
  }

  // Closes an earlier window before making the new one, so two windows do not work on the same
  // host and dialogs. Whatever the host holds at this moment is what the new window starts from,
  // so host changes meant for its creation must come before the call.
  TFFTDISPLAY& Open(platform::Printer* printer = nullptr) {
    if (window) window->close();
    window = new TFFTDISPLAY(nullptr, host, dialogs, printer);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    return *window;
  }
  void UseSmoothWindow() {
    // Must run before Open(). The cut is exactly one FFT long, 80 to 80 + 32768, and the impulse
    // that SetUp puts at sample 99 lies inside it.
    host.smooth = true;
    host.fftSize = 32768;
    host.cutLeft = 80;
    host.cutRight = 80 + 32768;
  }
  // An unknown name is reported here by its text, which is easier to trace than a failure at the
  // caller. For a checkable action trigger() flips the check mark before its handler runs, so
  // tests can read isChecked() straight afterwards.
  QAction& Act(const char* name) {
    QAction* action = window->Action(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return *action;
  }
  // Save and open dialogs take their answers from this one queue, so answers must be queued in the
  // order the dialogs will appear. The filter index counts from 1: with a filter of two pairs, 2
  // picks the second.
  void Answer(const std::filesystem::path& path, int filterIndex = 1) {
    dialogs.fileAnswers.push_back(FileDialogAnswer{path.string(), filterIndex});
  }
  // Counts exact colour matches in the plot's picture, not in the whole window. Pixels blended
  // with another colour are not counted, so tests compare with a baseline or a rough minimum
  // instead of an exact curve length.
  int PixelsOf(common::TColor color) {
    const QImage& picture = window->PBFFT().Picture();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) count += picture.pixelColor(x, y) == Of(color) ? 1 : 0;
    }
    return count;
  }
  // SAVE AS CAL of the window's own response: calibration data in memory, USE CAL enabled.
  void SaveAsCal(const std::filesystem::path& path) {
    // Uses the default filter index 1. The path must carry the extension that suits the window's
    // mode, as callers pass .cal for linear and .csm for smooth.
    Answer(path);
    Act("SAVEASCAL1").trigger();
  }

  testing::TempDir dir;
  std::filesystem::path previous;
  // The window holds on to this object, so tests that want a fresh host close the window and then
  // assign a new value in place.
  testing::FakeFrequencyHost host;
  testing::FakeDialogs dialogs;
  QPointer<TFFTDISPLAY> window;
};

// Follows one dialog through two commands: title and last file name carry over from SAVE to SAVE
// AS CAL, while filter and default extension change.
TEST_F(FftFileCommandsTest, SaveAndSaveAsCalShareTheSaveDialogAndWriteTheirCurves) {
  Open();
  Answer(dir / "a.qfr");
  Act("SAVE1").trigger();
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(dialogs.saveRequests[0].title, "Save Frequency response to:");
  EXPECT_EQ(dialogs.saveRequests[0].filter, "QVL Frequency response|*.qfr|Text response (*.frd;*.txt)|*.frd;*.txt");
  EXPECT_EQ(dialogs.saveRequests[0].defaultExtension, "QFR");
  EXPECT_TRUE(dialogs.saveRequests[0].overwritePrompt);
  // A 16384-point FFT gives 8192 bins of 16 bytes, and 32 bytes come on top: 131072 + 32 = 131104.
  EXPECT_EQ(SizeOf(dir / "a.qfr"), 16u * (8192 + 2));
  const auto saved = files::ReadLinearResponse(dir / "a.qfr");
  ASSERT_TRUE(saved.file);
  // Bin k lies at k * rate / size, so bin 38 is at 38 * 44100 / 16384, about 102.3 Hz.
  EXPECT_EQ(saved.file->firstBin, 38.0);
  EXPECT_EQ(saved.file->fftSize, 16384.0);
  EXPECT_EQ(saved.file->sampleRate, 44100.0);
  EXPECT_DOUBLE_EQ(saved.file->bins[100].magnitude, 1000.0);

  // Nothing is in memory to calibrate with yet. SAVE AS CAL below enables the command but leaves
  // it unchecked, so saving a calibration does not apply it.
  EXPECT_FALSE(Act("USECAL1").isEnabled());
  SaveAsCal(dir / "a.cal");
  ASSERT_EQ(dialogs.saveRequests.size(), 2u);
  EXPECT_EQ(dialogs.saveRequests[1].title, "Save Frequency response to:");  // the title stays
  EXPECT_EQ(dialogs.saveRequests[1].filter, "QVL cal data:|*.cal");
  EXPECT_EQ(dialogs.saveRequests[1].defaultExtension, "cal");
  // The proposed name is that of the last save, even though its extension does not fit the new
  // filter.
  EXPECT_EQ(dialogs.saveRequests[1].fileName, (dir / "a.qfr").string());
  EXPECT_TRUE(Act("USECAL1").isEnabled());
  EXPECT_FALSE(Act("USECAL1").isChecked());
  // The path is remembered in the store under the linear key, from which a later window can load
  // it again.
  EXPECT_EQ(host.store.ReadString("LinCal"), (dir / "a.cal").string());
  EXPECT_TRUE(dialogs.shownMessages.empty());

  // A cancelled dialog writes nothing.
  Act("SAVE1").trigger();
  // The request is counted although it was cancelled; the folder still holds just a.qfr and a.cal.
  EXPECT_EQ(dialogs.saveRequests.size(), 3u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(FftFileCommandsTest, TheDialogsOfASmoothWindowOfferItsFormats) {
  UseSmoothWindow();
  Open();
  Answer(dir / "s.SMR");
  Act("SAVE1").trigger();
  SaveAsCal(dir / "s.csm");
  // No answer is queued, so the open dialog is recorded and then cancelled. The calibration in
  // memory must survive that, which the enabled USE CAL below confirms.
  Act("LOADCAL1").trigger();  // USE CAL unchecked: no question; the dialog cancelled
  ASSERT_EQ(dialogs.saveRequests.size(), 2u);
  EXPECT_EQ(dialogs.saveRequests[0].filter,
            "SMOOTH Frequency response|*.SMR|Text response (*.frd;*.txt)|*.frd;*.txt");
  EXPECT_EQ(dialogs.saveRequests[0].defaultExtension, "SMR");
  EXPECT_EQ(dialogs.saveRequests[1].filter, "SMOOTH cal data:|*.csm");
  EXPECT_EQ(dialogs.saveRequests[1].defaultExtension, "csm");
  ASSERT_EQ(dialogs.openRequests.size(), 1u);
  EXPECT_EQ(dialogs.openRequests[0].filter,
            "SMOOTH cal data:|*.csm|Text calibration (*.txt;*.frd;*.cal)|*.txt;*.frd;*.cal");
  EXPECT_EQ(SizeOf(dir / "s.SMR"), 7224u);
  EXPECT_EQ(SizeOf(dir / "s.csm"), 7224u);
  // Smooth windows remember their calibration under a key of their own, so it does not displace
  // the linear one in "LinCal".
  EXPECT_EQ(host.store.ReadString("LogCal"), (dir / "s.csm").string());
  EXPECT_TRUE(Act("USECAL1").isEnabled());
  EXPECT_TRUE(dialogs.shownMessages.empty());
}

// The slot in the store may change only after the file was written; otherwise OVERLAY QUICKSAVE
// would point at a file that was never made.
TEST_F(FftFileCommandsTest, AWriteThatFailsIsToldAndTheQuicksaveSlotStays) {
  Open();
  // A directory of that name makes the write fail whatever rights the test runs with, which a
  // read-only file would not do for root.
  std::filesystem::create_directory(dir / "Quicky1.QFR");  // a directory in the way
  host.store.WriteString("QSAVE1", "/earlier/Quicky1.QFR");
  Act("QUICKSAVE11").trigger();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].icon, MessageIcon::Error);
  EXPECT_NE(dialogs.shownMessages[0].text.find("Quicky1.QFR"), std::string::npos) << dialogs.shownMessages[0].text;
  EXPECT_EQ(host.store.ReadString("QSAVE1"), "/earlier/Quicky1.QFR");
}

// Quicksave goes without the save dialog and without a message, yet it does set the name that the
// next SAVE proposes.
TEST_F(FftFileCommandsTest, QuicksaveTwiceOverwritesWithoutAskingAndSaveProposesIt) {
  Open();
  Act("QUICKSAVE21").trigger();
  const auto path = dir / "Quicky2.QFR";
  EXPECT_EQ(host.store.ReadString("QSAVE2"), path.string());
  host.samples[99] = 3000.0;
  // Changing the host's samples does not by itself change the response in the window; it has to
  // compute again before the second quicksave can write 3000.
  window->ComputeResponse();
  Act("QUICKSAVE21").trigger();
  const auto saved = files::ReadLinearResponse(path);
  ASSERT_TRUE(saved.file);
  EXPECT_DOUBLE_EQ(saved.file->bins[100].magnitude, 3000.0);
  EXPECT_TRUE(dialogs.shownMessages.empty());
  EXPECT_TRUE(dialogs.saveRequests.empty());
  Act("SAVE1").trigger();  // cancelled
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(dialogs.saveRequests[0].fileName, path.string());
}

// The form of the overlay is independent of the window's mode: a smooth curve written by one
// window is drawn in a linear one.
TEST_F(FftFileCommandsTest, ASmoothQuicksaveIsLaidOverALinearWindow) {
  UseSmoothWindow();
  Open();
  Act("QUICKSAVE11").trigger();
  EXPECT_EQ(SizeOf(dir / "Quicky1.SMR"), 7224u);
  window->close();

  // Brings back the linear defaults but also empties the settings store, so the quicksave path is
  // written again by hand below. The window is closed first because it works on this host.
  host = testing::FakeFrequencyHost{};
  host.samples[99] = 1000.0;
  host.store.WriteString("QSAVE1", (dir / "Quicky1.SMR").string());
  Open();
  EXPECT_FALSE(Act("SHOWOVERLAY1").isEnabled());
  // The baseline: pixels that already have the overlay colour while no overlay is loaded. Hiding
  // the overlay later must bring the count back to exactly this number.
  const int before = PixelsOf(host.colors[TDisplayColors::Overlay]);
  Act("OVERLAYQUICKSAVE11").trigger();
  EXPECT_EQ(window->StatusPanelText(1), "O: QUICKY1.SMR");
  EXPECT_TRUE(Act("SHOWOVERLAY1").isEnabled());
  EXPECT_TRUE(Act("SHOWOVERLAY1").isChecked());
  // The kind comes from the file loaded, although the window itself is linear here.
  EXPECT_EQ(window->Document().OverlayKind, TOverlayKind::okSmooth);
  EXPECT_GT(PixelsOf(host.colors[TDisplayColors::Overlay]), before + 300);
  // SHOW OVERLAY and INVERT OVERLAY follow their check marks.
  Act("SHOWOVERLAY1").trigger();
  EXPECT_FALSE(window->Document().Marks.ShowOverlay);
  EXPECT_EQ(PixelsOf(host.colors[TDisplayColors::Overlay]), before);
  Act("SHOWOVERLAY1").trigger();
  // Inverting changes how the overlay is drawn, not whether, so the curve must still show well
  // above the baseline.
  Act("FlipCurve1").trigger();
  EXPECT_TRUE(window->Document().Marks.InvertOverlay);
  EXPECT_GT(PixelsOf(host.colors[TDisplayColors::Overlay]), before + 300);
  EXPECT_TRUE(dialogs.shownMessages.empty());
}

// The slot names a file that does not exist. Unlike LOAD, which reports a file it cannot read,
// this command stays silent and leaves status panel and menu as they were.
TEST_F(FftFileCommandsTest, OverlayQuicksaveOfAMissingFileIsIgnored) {
  host.store.WriteString("QSAVE2", (dir / "gone.QFR").string());
  Open();
  Act("OVERLAYQUICKSAVE21").trigger();
  EXPECT_TRUE(dialogs.shownMessages.empty());
  EXPECT_FALSE(Act("SHOWOVERLAY1").isEnabled());
  EXPECT_EQ(window->StatusPanelText(1), "");
}

TEST_F(FftFileCommandsTest, UseCalMovesTheFirstBinRunsAutoGainAndShowsCal) {
  // A calibration of magnitude 10 from bin 60 on: the calibrated curve lies at 100 (40 dB).
  std::vector<dsp::TMagPhaseBin> bins(8192, {10.0, 0.0});
  // The header holds first bin, FFT size and sample rate, and 8192 bins are half of 16384. The
  // writer returns an error text, so an empty string means success.
  ASSERT_EQ(files::WriteLinearResponse(dir / "ten.cal", {60, 16384, 44100.0}, bins), "");
  Open();
  Answer(dir / "ten.cal");
  Act("LOADCAL1").trigger();
  ASSERT_EQ(dialogs.openRequests.size(), 1u);
  EXPECT_EQ(dialogs.openRequests[0].title, "Load cal data from:");
  EXPECT_EQ(dialogs.openRequests[0].filter, "QVL Caldata|*.cal|Text calibration (*.txt;*.frd;*.cal)|*.txt;*.frd;*.cal");
  EXPECT_EQ(dialogs.openRequests[0].defaultExtension, "CAL");
  EXPECT_TRUE(dialogs.openRequests[0].fileMustExist);
  EXPECT_TRUE(dialogs.openRequests[0].pathMustExist);
  ASSERT_TRUE(Act("USECAL1").isEnabled());
  EXPECT_EQ(window->Document().FirstBin, 38);
  // Taken before USE CAL is checked; the plot has other text in this colour, so only an increase
  // shows that the CAL mark was added.
  const int textBefore = PixelsOf(host.colors[TDisplayColors::Text]);

  Act("USECAL1").trigger();
  EXPECT_TRUE(Act("USECAL1").isChecked());
  // The larger of the two first bins wins: the window's own 38 against the calibration's 60. Below
  // bin 60 there is no calibration to divide by.
  EXPECT_EQ(window->Document().FirstBin, 60);
  EXPECT_EQ(window->View().LowerBin, 60);
  // The response of 1000 divided by 10 gives 100, and 20 * log10(100) = 40 dB; the automatic gain
  // is the opposite of that.
  EXPECT_EQ(window->View().GainDb, -40);
  // Auto gain also switches the edit field to gain, so the number in the field and the gain of the
  // view agree.
  EXPECT_EQ(window->EditMode(), TValueEditMode::Gain);
  EXPECT_EQ(window->Werte().text(), "-40");
  EXPECT_EQ(host.store.ReadBool("CALM0"), true);
  EXPECT_GT(PixelsOf(host.colors[TDisplayColors::Text]), textBefore) << "CAL in the corner";

  Act("USECAL1").trigger();
  EXPECT_FALSE(Act("USECAL1").isChecked());
  // Unchecking must undo all of it: first bin, lower limit of the view, gain and the stored check
  // mark.
  EXPECT_EQ(window->Document().FirstBin, 38);
  EXPECT_EQ(window->View().LowerBin, 38);
  EXPECT_EQ(window->View().GainDb, 0);
  EXPECT_EQ(host.store.ReadBool("CALM0"), false);
}

// Computing again, FIT and loading another calibration each set the view's range anew. None of
// them may fall back to the window's own first bin 38 while a calibration is in use.
TEST_F(FftFileCommandsTest, WhileUseCalIsCheckedTheLowerLimitStaysOnTheCalibration) {
  std::vector<dsp::TMagPhaseBin> bins(8192, {10.0, 0.0});
  ASSERT_EQ(files::WriteLinearResponse(dir / "ten.cal", {40, 16384, 44100.0}, bins), "");
  ASSERT_EQ(files::WriteLinearResponse(dir / "late.cal", {90, 16384, 44100.0}, bins), "");
  Open();
  Answer(dir / "ten.cal");
  Act("LOADCAL1").trigger();
  Act("USECAL1").trigger();
  // 40 lies just above the window's own 38, so a step that forgot the calibration would show as a
  // change of two bins.
  ASSERT_EQ(window->View().LowerBin, 40);
  // A repeat measurement, then FIT.
  window->ComputeResponse();
  EXPECT_EQ(window->Document().FirstBin, 40);
  EXPECT_EQ(window->View().LowerBin, 40);
  Act("FIT1").trigger();
  EXPECT_EQ(window->View().LowerBin, 40);
  // A calibration with a later first bin, loaded while USE CAL stays checked.
  dialogs.messageAnswers.push_back(MessageResult::Yes);
  Answer(dir / "late.cal");
  Act("LOADCAL1").trigger();
  ASSERT_TRUE(Act("USECAL1").isChecked());
  // The larger first bin wins again, 90 over 38. USE CAL was not toggled in between, so the load
  // itself has to move the limit.
  EXPECT_EQ(window->Document().FirstBin, 90);
  EXPECT_EQ(window->View().LowerBin, 90);
}

// A round trip: the response is exported as text, loaded as calibration and applied to itself.
// Response over calibration is then 1 at every bin, or 0 dB, so an error in writing, reading or
// interpolating the text shows up as a deviation.
TEST_F(FftFileCommandsTest, AResponseCalibratedByItsOwnTextExportReadsZeroDecibelsAtEveryBin) {
  struct Case {
    const char* what;
    bool smooth;
  };
  // The smooth case runs second because UseSmoothWindow changes the host for good; Open() closes
  // the linear window between the two.
  for (const Case c : {Case{"linear", false}, Case{"smooth", true}}) {
    SCOPED_TRACE(c.what);
    if (c.smooth) UseSmoothWindow();
    // A response that is not flat: direct sound, a reflection, a dip.
    std::fill(host.samples.begin(), host.samples.end(), 0.0);
    host.samples[99] = 1000.0;
    host.samples[100] = 600.0;
    host.samples[140] = -300.0;
    Open();
    // Filter 2 of the save dialog is the text format.
    Answer(dir / "room.frd", 2);
    Act("SAVE1").trigger();
    const testing::FrdRows room = testing::ReadFrdRows(dir / "room.frd");
    // Guards the loops below: with an empty export they would pass without comparing anything.
    ASSERT_GT(room.frequency.size(), 200u);
    if (!c.smooth) {
      // Each line is a bin of the shown range with the curve the window drew, re 16-bit full scale.
      const TResponseData& shown = window->Document();
      // Both ends are included, hence the + 1: bins 38 to 40 would be three lines.
      ASSERT_EQ(room.frequency.size(), static_cast<std::size_t>(window->View().UpperBin - shown.FirstBin + 1));
      for (std::size_t i = 0; i < room.frequency.size(); ++i) {
        const auto k = static_cast<std::size_t>(shown.FirstBin) + i;
        // Compared exactly, so the text has to carry enough digits for the double to come back
        // unchanged.
        ASSERT_EQ(room.frequency[i], static_cast<double>(k) * 44100.0 / 16384.0);
        // A magnitude of 32768 is 0 dB here, so one of 1000 would read about -30.3 dB.
        EXPECT_NEAR(room.level[i], 20 * std::log10(shown.LinDisplay[k].magnitude / 32768.0), 1e-12);
        EXPECT_NEAR(room.phase[i], shown.LinDisplay[k].phase * 180.0 / std::numbers::pi, 1e-12);
      }
    }

    Answer(dir / "room.frd", 2);
    Act("LOADCAL1").trigger();
    EXPECT_TRUE(dialogs.shownMessages.empty());
    ASSERT_TRUE(Act("USECAL1").isEnabled());
    const int textBefore = PixelsOf(host.colors[TDisplayColors::Text]);
    Act("USECAL1").trigger();
    ASSERT_TRUE(Act("USECAL1").isChecked());
    EXPECT_GT(PixelsOf(host.colors[TDisplayColors::Text]), textBefore) << "CAL in the corner";
    // Phase has to be on for the second export to show that the calibration's phase was subtracted
    // as well as its level.
    Act("PHASERESPONSE1").trigger();  // the calibration's phase is taken off too

    const double rate = 44100.0;
    const TResponseData& doc = window->Document();
    // Gathers the largest deviation from both checks, the bins in memory and the exported lines,
    // for a single limit at the end.
    double worst = 0.0;
    if (!c.smooth) {
      // Every bin inside the file's range, not only the ones the view shows.
      for (std::size_t k = 1; k < doc.LinDisplay.size() - 1; ++k) {
        const double f = static_cast<double>(k) * rate / 16384.0;
        if (f < room.frequency.front() || f > room.frequency.back() || static_cast<int>(k) < doc.FirstBin) continue;
        const double ratio = doc.LinRaw[k].magnitude / doc.LinCalData[k].magnitude;
        worst = std::max(worst, std::abs(20 * std::log10(ratio)));
      }
    }
    Answer(dir / "flat.frd", 2);
    Act("SAVE1").trigger();
    const testing::FrdRows flat = testing::ReadFrdRows(dir / "flat.frd");
    // The lines are compared by index below, which needs the same frequencies in both files. It
    // also shows that applying the calibration did not change the exported range.
    ASSERT_EQ(flat.frequency, room.frequency);
    for (std::size_t i = 0; i < flat.level.size(); ++i) {
      worst = std::max(worst, std::abs(flat.level[i]));
      EXPECT_NEAR(flat.phase[i], 0.0, 1e-6) << flat.frequency[i];
    }
    EXPECT_LT(worst, 1e-6);
    // Printed on success too, so that a slow drift towards the limit can be seen.
    std::printf("%s: %zu lines, largest deviation %.3g dB\n", c.what, flat.level.size(), worst);
  }
}

TEST_F(FftFileCommandsTest, ATextCalibrationShowsItsSensitivityAndARefusedOneKeepsTheCalibration) {
  Open();
  {
    // The stream is a temporary that ends with the statement, so the file is flushed and closed
    // before it is loaded. The quoted first line carries the sensitivity; tabs and CR LF line ends
    // are part of the test.
    std::ofstream(dir / "mic.txt") << "\"Sens Factor =-1.23dB, SERNO: 7001234\"\r\n20\t1.5\r\n20000\t-2\r\n";
    std::ofstream(dir / "bad.cal") << "* maker\n20 1\n1000 x\n";
  }
  Answer(dir / "mic.txt", 2);
  Act("LOADCAL1").trigger();
  EXPECT_TRUE(dialogs.shownMessages.empty());
  EXPECT_EQ(window->StatusPanelText(7), "-1.23 dB");
  EXPECT_EQ(host.store.ReadString("LinCal"), (dir / "mic.txt").string());
  Act("USECAL1").trigger();
  ASSERT_TRUE(Act("USECAL1").isChecked());
  // auto makes a copy here, not a reference, so later loads cannot change what the comparison
  // uses.
  const auto calibration = window->Document().LinCalData;
  // 1.5 dB at 20 Hz and below, re 16-bit full scale.
  EXPECT_NEAR(calibration[1].magnitude, 32768.0 * std::pow(10.0, 1.5 / 20), 1e-9);

  // USE CAL is checked, so the question about discarding the data comes first. That makes it
  // message 0 and the error message 1.
  dialogs.messageAnswers.push_back(MessageResult::Yes);
  Answer(dir / "bad.cal", 1);  // ".cal" and the stored filter: the content decides
  Act("LOADCAL1").trigger();
  ASSERT_EQ(dialogs.shownMessages.size(), 2u);
  EXPECT_EQ(dialogs.shownMessages[1].icon, MessageIcon::Error);
  EXPECT_NE(dialogs.shownMessages[1].text.find("line 3 \"x\" is not a number"), std::string::npos)
      << dialogs.shownMessages[1].text;
  // The file must be read completely before the old calibration is given up. Check mark, data,
  // sensitivity panel and stored path all stay those of mic.txt.
  EXPECT_TRUE(Act("USECAL1").isChecked());
  EXPECT_TRUE(Same(window->Document().LinCalData, calibration));
  EXPECT_EQ(window->StatusPanelText(7), "-1.23 dB");
  EXPECT_EQ(host.store.ReadString("LinCal"), (dir / "mic.txt").string());

  // The next window restores the text calibration as it would a stored one.
  Open();
  EXPECT_TRUE(Act("USECAL1").isChecked());
  EXPECT_TRUE(Same(window->Document().LinCalData, calibration));
  EXPECT_EQ(window->StatusPanelText(7), "-1.23 dB");
}

// QLineEdit treats Ctrl+C as copy and would normally keep the key from reaching a menu shortcut. A
// calibration has to be in memory first, as USE CAL is disabled without one.
TEST_F(FftFileCommandsTest, TheEditFieldLeavesCtrlCToUseCal) {
  Open();
  SaveAsCal(dir / "self.cal");
  // Shortcuts and focus work only in the active window.
  window->activateWindow();
  window->Werte().setFocus();
  QTest::keyClick(&window->Werte(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(Act("USECAL1").isChecked());
}

TEST_F(FftFileCommandsTest, LoadCalAnsweredNoChangesNothingAndDoesNotRepaint) {
  Open();
  SaveAsCal(dir / "self.cal");
  Act("USECAL1").trigger();
  const auto calibration = window->Document().LinCalData;
  const common::TColor oldBackground = host.colors[TDisplayColors::Background];
  // A probe for repaints: the picture keeps the old background until it is drawn again, so finding
  // no pixel of the new colour proves that answering No painted nothing.
  host.colors[TDisplayColors::Background] = common::MakeColor(10, 200, 30);  // shows at the next repaint
  dialogs.messageAnswers.push_back(MessageResult::No);
  Act("LOADCAL1").trigger();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].caption, "Caldata loading while data in memory");
  EXPECT_EQ(dialogs.shownMessages[0].text, "Discard caldata in memory?");
  EXPECT_EQ(dialogs.shownMessages[0].icon, MessageIcon::Question);
  EXPECT_EQ(dialogs.shownMessages[0].buttons, platform::MessageButtons::YesNo);
  // Answering No ends the command before the file dialog is opened.
  EXPECT_TRUE(dialogs.openRequests.empty());
  EXPECT_TRUE(Act("USECAL1").isChecked());
  EXPECT_TRUE(Same(window->Document().LinCalData, calibration));
  EXPECT_EQ(PixelsOf(host.colors[TDisplayColors::Background]), 0) << "repainted";
  EXPECT_GT(PixelsOf(oldBackground), 0);

  // Yes, then a cancelled dialog: only the repaint.
  dialogs.messageAnswers.push_back(MessageResult::Yes);
  Act("LOADCAL1").trigger();
  EXPECT_EQ(dialogs.openRequests.size(), 1u);
  EXPECT_TRUE(Act("USECAL1").isChecked());
  EXPECT_GT(PixelsOf(host.colors[TDisplayColors::Background]), 0);
}

// Both files are well formed and only do not fit the window, hence an information box and not an
// error. The two modes differ in the text and in what becomes of USE CAL.
TEST_F(FftFileCommandsTest, CalibrationOfAnotherSizeOrRateIsRefusedWithItsBox) {
  struct Case {
    bool smooth;
    const char* file;
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {false, "other.cal", "Can not use cal data", "Cal data has wrong length or rate"},
      {true, "other.csm", "Samplerate Problem:", "Cal File recordet with: 48000 Measurement Samplerate: 44100"},
  };
  // A file of 8192 points has 4096 bins, half of what the 16384-point window needs; the rate is
  // right, so the length alone causes the refusal.
  ASSERT_EQ(files::WriteLinearResponse(dir / "other.cal", {10, 8192, 44100.0},
                                       std::vector<dsp::TMagPhaseBin>(4096, {5.0, 0.0})),
            "");
  ASSERT_EQ(files::WriteSmoothResponse(dir / "other.csm", 48000.0, std::vector<dsp::TFreqPoint>(300, {100, 5, 0})),
            "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.smooth) UseSmoothWindow();
    dialogs.shownMessages.clear();
    Open();
    // The window first uses a calibration of its own, so that the refusal has a check mark to
    // clear. It also brings up the discard question, which is why the refusal is message 1.
    SaveAsCal(dir / (c.smooth ? "self.csm" : "self.cal"));
    Act("USECAL1").trigger();
    ASSERT_TRUE(Act("USECAL1").isChecked());
    dialogs.messageAnswers.push_back(MessageResult::Yes);
    Answer(dir / c.file);
    Act("LOADCAL1").trigger();
    ASSERT_EQ(dialogs.shownMessages.size(), 2u);
    EXPECT_EQ(dialogs.shownMessages[1].caption, c.caption);
    EXPECT_EQ(dialogs.shownMessages[1].text, c.text);
    EXPECT_EQ(dialogs.shownMessages[1].icon, MessageIcon::Information);
    EXPECT_FALSE(Act("USECAL1").isChecked());
    EXPECT_EQ(Act("USECAL1").isEnabled(), !c.smooth);  // a smooth refusal disables it
  }
}

// Runs each kind of file twice, one byte short and empty, over good data already in the window.
// One error naming the file must appear, and the data must stay as it was.
TEST_F(FftFileCommandsTest, TruncatedFilesOfEveryKindAreToldAndChangeNothing) {
  struct Case {
    bool smooth;      // the window's mode
    const char* file;
    const char* command;  // LOADCAL1 or LOAD1
    int filterIndex;
  };
  const Case cases[] = {
      {false, "cut.cal", "LOADCAL1", 1},
      {true, "cut.csm", "LOADCAL1", 1},
      {false, "cut.QFR", "LOAD1", 1},
      {false, "cut.SMR", "LOAD1", 2},
  };
  ASSERT_EQ(files::WriteLinearResponse(dir / "good.QFR", {10, 16384, 44100.0},
                                       std::vector<dsp::TMagPhaseBin>(8192, {7.0, 0.0})),
            "");
  ASSERT_EQ(files::WriteSmoothResponse(dir / "good.SMR", 44100.0, std::vector<dsp::TFreqPoint>(300, {100, 7, 0})),
            "");
  for (const Case& c : cases) {
    const bool overlay = std::string_view(c.command) == "LOAD1";
    // The file's form, not the window's mode: cut.SMR is a smooth file loaded into a linear
    // window.
    const bool smoothFile = std::string_view(c.file).ends_with("csm") || std::string_view(c.file).ends_with("SMR");
    for (const bool empty : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + (empty ? " empty" : " one byte short"));
      if (c.smooth) UseSmoothWindow();
      Open();
      // Good data first: the window's own calibration, or a good overlay.
      if (overlay) {
        Answer(dir / (smoothFile ? "good.SMR" : "good.QFR"), c.filterIndex);
        Act("LOAD1").trigger();
      } else {
        SaveAsCal(dir / c.file);
      }
      // A copy of the whole document, since the reference taken after the load shows the window's
      // current state.
      const auto good = window->Document();
      const QString panel = window->StatusPanelText(1);
      const bool enabled = Act(overlay ? "SHOWOVERLAY1" : "USECAL1").isEnabled();
      ASSERT_TRUE(enabled);
      // The window's own calibration was just saved under c.file. The copy replaces that file with
      // a known good one before it is cut, and must overwrite because this runs twice for each
      // name.
      std::filesystem::copy_file(dir / (smoothFile ? "good.SMR" : "good.QFR"), dir / "copy",
                                 std::filesystem::copy_options::overwrite_existing);
      std::filesystem::rename(dir / "copy", dir / c.file);
      // One byte short still leaves a complete header and nearly all data, so only a check of the
      // length or of the last read finds it; size 0 has no header at all.
      CutTo(dir / c.file, empty ? 0 : SizeOf(dir / c.file) - 1);
      dialogs.shownMessages.clear();
      Answer(dir / c.file, c.filterIndex);
      Act(c.command).trigger();
      // One message and no question before it, as USE CAL was never checked here.
      ASSERT_EQ(dialogs.shownMessages.size(), 1u);
      EXPECT_EQ(dialogs.shownMessages[0].icon, MessageIcon::Error);
      EXPECT_NE(dialogs.shownMessages[0].text.find(c.file), std::string::npos) << dialogs.shownMessages[0].text;
      const TResponseData& now = window->Document();
      EXPECT_TRUE(Same(now.LinCalData, good.LinCalData));
      EXPECT_TRUE(Same(now.SmoothCalData, good.SmoothCalData));
      EXPECT_TRUE(Same(now.LinOverlay, good.LinOverlay));
      EXPECT_TRUE(Same(now.SmoothOverlay, good.SmoothOverlay));
      EXPECT_EQ(now.OverlayRef, good.OverlayRef);
      EXPECT_EQ(window->StatusPanelText(1), panel);
      // The smooth calibration reader turns USE CAL off for a file it cannot read.
      EXPECT_EQ(Act(overlay ? "SHOWOVERLAY1" : "USECAL1").isEnabled(), !(c.smooth && !overlay));
      // The store would otherwise carry this round's calibration or overlay into the next window.
      // The reset also clears the smooth settings, so UseSmoothWindow is called again inside the
      // loop.
      window->close();
      host = testing::FakeFrequencyHost{};
      host.samples[99] = 1000.0;
    }
  }
}

// One store goes through four windows: a file that fits, a window of another size, a file of
// another rate, and no file. They differ in what is told and in what is forgotten.
TEST_F(FftFileCommandsTest, TheStoredCalibrationIsRestoredAtTheFirstComputation) {
  std::vector<dsp::TMagPhaseBin> bins(8192, {10.0, 0.0});
  ASSERT_EQ(files::WriteLinearResponse(dir / "ten.cal", {60, 16384, 44100.0}, bins), "");
  // Path and check mark are written by hand, as an earlier session would have left them.
  host.store.WriteString("LinCal", (dir / "ten.cal").string());
  host.store.WriteBool("CALM0", true);
  Open();
  EXPECT_TRUE(Act("USECAL1").isEnabled());
  EXPECT_TRUE(Act("USECAL1").isChecked());
  EXPECT_EQ(window->Document().FirstBin, 60);
  EXPECT_EQ(window->View().LowerBin, 60);
  EXPECT_TRUE(dialogs.shownMessages.empty());

  // A window of another size than the file's: nothing told, nothing used, nothing forgotten.
  host.fftSize = 4096;
  // The file belongs to windows of 16384 points, so it is skipped silently. The check mark in the
  // store has to survive for the next window of the right size.
  Open();
  EXPECT_TRUE(dialogs.shownMessages.empty());
  EXPECT_FALSE(Act("USECAL1").isEnabled());
  EXPECT_EQ(host.store.ReadBool("CALM0"), true);
  host.fftSize = 16384;

  // A stored file of another rate: its box, and USE CAL off.
  ASSERT_EQ(files::WriteLinearResponse(dir / "ten.cal", {60, 16384, 48000.0}, bins), "");
  Open();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].text, "Cal data has wrong length or rate");
  EXPECT_FALSE(Act("USECAL1").isChecked());
  EXPECT_EQ(window->Document().FirstBin, 38);

  // A vanished file: no box, USE CAL disabled, both checks written false.
  std::filesystem::remove(dir / "ten.cal");
  dialogs.shownMessages.clear();
  Open();
  EXPECT_TRUE(dialogs.shownMessages.empty());
  EXPECT_FALSE(Act("USECAL1").isEnabled());
  EXPECT_EQ(host.store.ReadBool("CALM0"), false);
  // The linear window clears the second check mark too, although nothing in this test set it.
  EXPECT_EQ(host.store.ReadBool("CALM1"), false);
}

TEST_F(FftFileCommandsTest, TheOverlayIsReloadedAtCreationAndA151CharacterPathIsNot) {
  ASSERT_EQ(files::WriteLinearResponse(dir / "room.qfr", {10, 16384, 44100.0},
                                       std::vector<dsp::TMagPhaseBin>(8192, {7.0, 0.0})),
            "");
  Open();
  Answer(dir / "room.qfr");
  Act("LOAD1").trigger();
  ASSERT_EQ(dialogs.openRequests.size(), 1u);
  EXPECT_EQ(dialogs.openRequests[0].title, "Load overlay from:");
  EXPECT_EQ(dialogs.openRequests[0].filter, "QVL FFT Files|*.QFR|SMOOTH FFT Files|*.SMR");
  EXPECT_EQ(dialogs.openRequests[0].defaultExtension, "QFR");
  EXPECT_EQ(window->StatusPanelText(1), "O: ROOM.QFR");
  EXPECT_TRUE(Act("SHOWOVERLAY1").isEnabled());
  EXPECT_TRUE(Act("SHOWOVERLAY1").isChecked());  // a loaded overlay is shown at once
  EXPECT_GT(PixelsOf(host.colors[TDisplayColors::Overlay]), 300);
  window->close();

  // Same host, so the overlay comes back from the stored name, with status text, check mark and
  // curve.
  Open();
  EXPECT_EQ(window->StatusPanelText(1), "O: ROOM.QFR");
  EXPECT_TRUE(Act("SHOWOVERLAY1").isEnabled());
  EXPECT_TRUE(Act("SHOWOVERLAY1").isChecked());
  EXPECT_GT(PixelsOf(host.colors[TDisplayColors::Overlay]), 300);
  EXPECT_TRUE(dialogs.shownMessages.empty());

  // A path of 151 characters is kept as its first 150: the next window cannot find it.
  const std::filesystem::path folder = dir / std::string(142 - dir.path().string().size() - 1, 'd');
  std::filesystem::create_directory(folder);
  const std::filesystem::path name = folder / "long.qfr";
  ASSERT_EQ(name.string().size(), 151u);
  std::filesystem::copy_file(dir / "room.qfr", name);
  Answer(name);
  // This load still works, as it uses the full path from the dialog; the shortened name matters
  // only to the next window.
  Act("LOAD1").trigger();
  window->close();
  Open();
  // The single message comes from the new window, so the load before it raised none.
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].icon, MessageIcon::Error);
  EXPECT_NE(dialogs.shownMessages[0].text.find(name.string().substr(0, 150)), std::string::npos);
  EXPECT_FALSE(Act("SHOWOVERLAY1").isEnabled());
  window->close();
  Open();  // the name was forgotten: told once
  // The messages are not cleared in between, so a count still at 1 means that this window told
  // nothing.
  EXPECT_EQ(dialogs.shownMessages.size(), 1u);
}

TEST_F(FftFileCommandsTest, AnOverlayOfZeroMagnitudesIsRefusedWithAMessage) {
  // The vector's bins are value-initialised to zero. The file is otherwise valid, but a magnitude
  // of zero has no level in decibels to draw.
  ASSERT_EQ(files::WriteLinearResponse(dir / "zero.QFR", {10, 16384, 44100.0}, std::vector<dsp::TMagPhaseBin>(8192)),
            "");
  Open();
  Answer(dir / "zero.QFR");
  Act("LOAD1").trigger();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_NE(dialogs.shownMessages[0].text.find("zero.QFR"), std::string::npos);
  EXPECT_FALSE(Act("SHOWOVERLAY1").isEnabled());
  EXPECT_FALSE(Act("SHOWOVERLAY1").isChecked());
  EXPECT_EQ(window->StatusPanelText(1), "");
  EXPECT_EQ(PixelsOf(host.colors[TDisplayColors::Overlay]), 0);
}

TEST_F(FftFileCommandsTest, LoadTellsTheFormByTheFileAndNamesItByCharacter) {
  // A linear file with a smooth file's extension, chosen under the smooth filter.
  const std::filesystem::path name = dir / "r\xC3\xA9ponse_\xC3\x9F.smr";
  ASSERT_EQ(files::WriteLinearResponse(name, {10, 16384, 44100.0}, std::vector<dsp::TMagPhaseBin>(8192, {7.0, 0.0})),
            "");
  Open();
  Answer(name, 2);
  Act("LOAD1").trigger();
  EXPECT_TRUE(dialogs.shownMessages.empty()) << dialogs.shownMessages[0].text;
  EXPECT_EQ(window->Document().OverlayKind, TOverlayKind::okLinear);
  // The upper case of the sharp s is two letters, so the name shown is one character longer than
  // the file's.
  EXPECT_EQ(window->StatusPanelText(1), QStringLiteral("O: R\u00C9PONSE_SS.SMR"));
  EXPECT_TRUE(Act("SHOWOVERLAY1").isChecked());
  EXPECT_GT(PixelsOf(host.colors[TDisplayColors::Overlay]), 300);
  // The dialog then opens at the filter of the form loaded.
  Answer(name);
  Act("LOAD1").trigger();
  ASSERT_EQ(dialogs.openRequests.size(), 2u);
  EXPECT_EQ(dialogs.openRequests[1].filterIndex, 1);
}

// A refused load clears the check mark, so the linear overlay from before must go from the picture
// too. If it stayed, the menu would say hidden while the curve was drawn.
TEST_F(FftFileCommandsTest, ARefusedSmoothOverlayLeavesNoOverlayThatCannotBeHidden) {
  ASSERT_EQ(files::WriteLinearResponse(dir / "room.qfr", {10, 16384, 44100.0},
                                       std::vector<dsp::TMagPhaseBin>(8192, {7.0, 0.0})),
            "");
  ASSERT_EQ(files::WriteSmoothResponse(dir / "other.smr", 48000.0, std::vector<dsp::TFreqPoint>(300, {100, 2, 0})), "");
  Open();
  Answer(dir / "room.qfr");
  Act("LOAD1").trigger();
  ASSERT_GT(PixelsOf(host.colors[TDisplayColors::Overlay]), 300);
  Answer(dir / "other.smr", 2);
  Act("LOAD1").trigger();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].text, "Data has wrong samplerate");
  EXPECT_FALSE(Act("SHOWOVERLAY1").isChecked());
  EXPECT_EQ(PixelsOf(host.colors[TDisplayColors::Overlay]), 0);
}

TEST_F(FftFileCommandsTest, PrintWritesOneLandscapePagePerCopyWithTheHeader) {
  platform::qt::QtPrinter printer;
  // PDF output needs no printer on the machine, and the file can be read back with the poppler
  // tools.
  printer.Device().setOutputFormat(QPrinter::PdfFormat);
  const auto pdf = dir / "print.pdf";
  printer.Device().setOutputFileName(QString::fromStdString(pdf.string()));
  host.store.WriteInteger("SMOOTHING", 5);
  Open(&printer);
  ASSERT_TRUE(Act("PRINT1").isEnabled());
  // The scripted print answer is the number of copies; each copy becomes a page of the one
  // document, so the PDF must have two.
  dialogs.printAnswers.push_back(2);
  Act("PRINT1").trigger();
  ASSERT_EQ(dialogs.printRequests.size(), 1u);
  EXPECT_EQ(printer.Device().docName(), "QVL FFT Printout");
  EXPECT_EQ(printer.Device().pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_FALSE(window->View().PrintPending);
  // The time of printing follows, so only the start of the header can be compared.
  EXPECT_TRUE(window->View().PrintHeader.starts_with("Quarvel Samplerate: 44100  Smoothing: 2  Printed: "))
      << window->View().PrintHeader;
  ASSERT_TRUE(std::filesystem::exists(pdf));

  const QString info = Poppler("pdfinfo", {QString::fromStdString(pdf.string())});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
  // Captures width and height of the page; width above height is how landscape shows in the file
  // itself, apart from what the printer object reports.
  const QRegularExpressionMatch size =
      QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info);
  ASSERT_TRUE(size.hasMatch()) << info.toStdString();
  EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";
  // The last argument, a dash, makes pdftotext write to standard output, where Poppler() reads it.
  const QString text = Poppler("pdftotext", {QStringLiteral("-layout"), QString::fromStdString(pdf.string()),
                                              QStringLiteral("-")});
  // pdftotext writes a run of blanks as one.
  EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("Quarvel Samplerate: 44100\\s+Smoothing: 2\\s+Printed: "))), 2)
      << text.toStdString();
  // The word boundaries keep a longer label that ends in 10k from being counted.
  EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\b10k\\b"))), 2) << "the frequency labels on every page";
}

// The paper reads as the screen: the delay curve's scale in ms and the octave smoothing drawn.
TEST_F(FftFileCommandsTest, APrintoutCarriesTheDelayScaleAndNamesTheOctaveSmoothing) {
  platform::qt::QtPrinter printer;
  printer.Device().setOutputFormat(QPrinter::PdfFormat);
  const auto pdf = dir / "analysis.pdf";
  printer.Device().setOutputFileName(QString::fromStdString(pdf.string()));
  Open(&printer);
  // Set before printing without computing again by hand; the printout has to take both settings
  // from the window as it stands.
  Act("OCTAVE61").trigger();
  Act("GROUPDELAY1").trigger();
  dialogs.printAnswers.push_back(1);
  Act("PRINT1").trigger();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const QString text = Poppler("pdftotext", {QStringLiteral("-layout"), QString::fromStdString(pdf.string()),
                                              QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Smoothing: 1/6 oct\\s+Printed: ")))) << text.toStdString();
  // Counts scale labels such as "-2.5 ms". A minimum is enough, since the number of labels depends
  // on the scale chosen.
  EXPECT_GE(text.count(QRegularExpression(QStringLiteral("-?[0-9.]+ ms\\b"))), 5) << text.toStdString();
}

// A printer still busy with an earlier document.
class BusyPrinter : public platform::Printer {
 public:
  // Every call that would change the printer or its document is counted. Asking Printing() or the
  // page size is not, as a command may look before it decides to stop.
  void SetOrientation(platform::PrinterOrientation) override { ++calls; }
  void SetTitle(std::string_view) override { ++calls; }
  bool Printing() const override { return true; }
  bool BeginDoc() override {
    ++calls;
    return false;
  }
  void NewPage() override { ++calls; }
  void EndDoc() override { ++calls; }
  int PageWidth() const override { return 0; }
  int PageHeight() const override { return 0; }
  // There is no canvas to return a reference to, so a call ends the test program at once instead
  // of drawing somewhere.
  platform::Canvas& PageCanvas() override { std::abort(); }
  int calls = 0;
};

TEST_F(FftFileCommandsTest, PrintCancelledOrBusyPrintsNothing) {
  BusyPrinter printer;
  Open(&printer);
  // No print answer is queued. The dialog comes before the check for a busy printer, so cancelling
  // shows no message.
  Act("PRINT1").trigger();  // cancelled
  EXPECT_TRUE(dialogs.shownMessages.empty());
  dialogs.printAnswers.push_back(1);
  Act("PRINT1").trigger();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].text, "Printer is still printing. Please try again later");
  EXPECT_EQ(dialogs.shownMessages[0].caption, "Printer not ready");
  EXPECT_EQ(dialogs.shownMessages[0].icon, MessageIcon::Information);
  // Not even title or orientation may be set, as that would reach into the document still being
  // printed.
  EXPECT_EQ(printer.calls, 0);
  EXPECT_FALSE(window->View().PrintPending);
}

}  // namespace
}  // namespace quarvel::freqwindow::ui
