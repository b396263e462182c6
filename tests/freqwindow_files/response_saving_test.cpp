/*
 * Checks what a frequency window writes to disk and what it remembers about it. QuickSave writes
 * the file of a numbered slot into the working directory and stores its path, which
 * OverlayQuickSave later reads to lay that response over a window. SaveResponse writes the display
 * curve, while SaveAsCalibration writes the raw one and loads it as the calibration if the
 * document has none. The working directory belongs to the whole process, so tests that quicksave
 * switch it for their own duration.
 */
#include "freqwindow/response_saving.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "files/response_file.h"
#include "platform/memory_settings_store.h"
#include "tests/support/temp_dir.h"

namespace quarvel::testing {
namespace {

using namespace freqwindow;

// Runs the test body in `dir` as the working directory, where quicksaves land.
class InDirectory {
 public:
  // The old directory is read in the initializer list, before the body changes it; the destructor
  // needs it to go back.
  explicit InDirectory(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

TResponseData Document(TAnalysisMode mode) {
  TResponseData doc(mode == TAnalysisMode::amLinear ? 4096 : kSmoothFrameSize);
  doc.Mode = mode;
  const auto bins = static_cast<std::size_t>(doc.HalfSize + 1);
  // Raw and display values differ on purpose, 6.0 against 2.0 for linear and 3.0 against 1.5 for
  // smooth, so a saved file shows which curve it came from.
  doc.LinRaw.assign(bins, {6.0, 0.25});
  doc.LinDisplay.assign(bins, {});
  doc.LinCalData.assign(bins, {});
  // Filling starts at bin 10, the document's FirstBin. The zeros below it stand for bins that no
  // display pass has prepared.
  for (std::size_t k = 10; k < bins; ++k) doc.LinDisplay[k] = {2.0, 0.5};
  doc.SmoothRaw.assign(kSmoothArrayPoints, {100.0, 3.0, 0.0});
  doc.SmoothDisplay.assign(kSmoothArrayPoints, {100.0, 1.5, 0.0});
  doc.SmoothCalData.assign(kSmoothArrayPoints, {});
  doc.FirstBin = doc.FirstBinNoCal = 10;
  return doc;
}

TEST(ResponseSaving, QuicksavesLandInTheWorkingDirectoryAndTheSlotKeepsTheirFullPath) {
  TempDir dir;
  // Declared after the TempDir, so it is destroyed first and the process has left the directory
  // before TempDir's destructor runs.
  InDirectory here(dir.path());
  platform::MemorySettingsStore store;
  const struct {
    TAnalysisMode mode;
    int slot;
    const char* file;
    std::uintmax_t bytes;
  } cases[] = {{TAnalysisMode::amLinear, 1, "Quicky1.QFR", 16 * (2048 + 2)},
               {TAnalysisMode::amSmooth, 1, "Quicky1.SMR", 7224},
               {TAnalysisMode::amLinear, 2, "Quicky2.QFR", 16 * (2048 + 2)},
               {TAnalysisMode::amSmooth, 2, "Quicky2.SMR", 7224}};
  // The store is shared by the cases, so the smooth save into a slot must replace the path that
  // the linear save left there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const TResponseData doc = Document(c.mode);
    ASSERT_EQ(QuickSave(doc, c.slot, 44100, store), "");
    EXPECT_EQ(std::filesystem::file_size(dir / c.file), c.bytes);
    EXPECT_EQ(store.ReadString(QuicksaveValue(c.slot)), (dir / c.file).string());
  }
}

TEST(ResponseSaving, AFailedQuicksaveLeavesTheSlotAsItWas) {
  TempDir dir;
  InDirectory here(dir.path());
  for (const auto& [mode, file] : {std::pair{TAnalysisMode::amLinear, "Quicky1.QFR"},
                                   std::pair{TAnalysisMode::amSmooth, "Quicky1.SMR"}}) {
    SCOPED_TRACE(file);
    platform::MemorySettingsStore store;
    store.WriteString("QSAVE1", "/earlier/file");
    std::filesystem::create_directory(dir / file);  // a directory in the way: the write fails
    EXPECT_NE(QuickSave(Document(mode), 1, 44100, store), "");
    // The path may change only after a successful write, so the slot goes on naming the earlier
    // save.
    EXPECT_EQ(store.ReadString("QSAVE1"), "/earlier/file");
  }
}

TEST(ResponseSaving, ASmoothQuicksaveLaysOverALinearWindow) {
  TempDir dir;
  InDirectory here(dir.path());
  platform::MemorySettingsStore store;
  ASSERT_EQ(QuickSave(Document(TAnalysisMode::amSmooth), 1, 44100, store), "");
  TResponseData linear = Document(TAnalysisMode::amLinear);
  TOverlayKind dialogKind = TOverlayKind::okLinear;
  const auto load = OverlayQuickSave(linear, 1, 44100, store, dialogKind);
  ASSERT_EQ(load.outcome.kind, TLoadOutcome::Kind::Loaded) << load.outcome.text;
  EXPECT_EQ(linear.OverlayKind, TOverlayKind::okSmooth);
  EXPECT_EQ(dialogKind, TOverlayKind::okSmooth);
  // The quick overlay checks the mark as well as enabling it, so the curve is shown without a
  // further step.
  EXPECT_TRUE(linear.Marks.ShowOverlay);
  EXPECT_EQ(load.fileName, "Quicky1.SMR");
}

TEST(ResponseSaving, AnOverlayQuicksaveOfAnEmptySlotDoesNothing) {
  platform::MemorySettingsStore store;
  store.WriteString("QSAVE2", "a.q");
  TResponseData doc = Document(TAnalysisMode::amLinear);
  TOverlayKind dialogKind = TOverlayKind::okSmooth;
  // Slot 1 was never written and slot 2 names a file that the test does not create. Neither call
  // may touch the dialog's kind or the marks.
  OverlayQuickSave(doc, 1, 44100, store, dialogKind);
  OverlayQuickSave(doc, 2, 44100, store, dialogKind);
  EXPECT_EQ(dialogKind, TOverlayKind::okSmooth);
  EXPECT_FALSE(doc.Marks.ShowOverlay);
  EXPECT_FALSE(doc.Marks.ShowOverlayEnabled);
}

TEST(ResponseSaving, SaveWritesTheDisplayCurveAndSaveAsCalTheRawResponse) {
  TempDir dir;
  platform::MemorySettingsStore store;
  TResponseData doc = Document(TAnalysisMode::amLinear);
  ASSERT_EQ(SaveResponse(doc, dir / "d.qfr", 44100), "");
  const auto display = files::ReadLinearResponse(dir / "d.qfr");
  ASSERT_TRUE(display.file);
  EXPECT_EQ(display.file->firstBin, 10.0);
  EXPECT_EQ(display.file->bins[9].magnitude, 0.0);  // never prepared below FirstBin
  EXPECT_EQ(display.file->bins[10].magnitude, 2.0);

  TLoadOutcome load;
  ASSERT_EQ(SaveAsCalibration(doc, dir / "c.cal", 44100, store, load), "");
  EXPECT_EQ(load.kind, TLoadOutcome::Kind::Loaded);
  EXPECT_TRUE(doc.Marks.UseCalEnabled);
  EXPECT_FALSE(doc.Marks.UseCal);
  // 6.0 is the raw magnitude; the display curve's 2.0 would mean that the wrong curve had been
  // saved and loaded back.
  EXPECT_EQ(doc.LinCalData[0].magnitude, 6.0);
  EXPECT_EQ(store.ReadString(kLinCalValue), (dir / "c.cal").string());

  // With a calibration in memory SAVE AS CAL only saves.
  store.WriteString(kLinCalValue, "kept");
  ASSERT_EQ(SaveAsCalibration(doc, dir / "c2.cal", 44100, store, load), "");
  EXPECT_TRUE(std::filesystem::exists(dir / "c2.cal"));
  EXPECT_EQ(store.ReadString(kLinCalValue), "kept");
}

}  // namespace
}  // namespace quarvel::testing
