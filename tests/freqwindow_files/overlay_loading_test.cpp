/*
 * Checks how a saved response is laid over a frequency window as a second curve. A test writes a
 * linear or smooth file, loads it into a fresh TResponseData and checks the overlay arrays, the
 * reference level in OverlayRef, the marks and the status name. LoadLinearOverlay and
 * LoadSmoothOverlay each take one form, while LoadOverlay finds the form from the content and
 * reports it through its last argument. Failures differ in what they leave behind: an unreadable
 * file changes nothing, a wrong rate hides the overlay, and only the linear loader also resets the
 * reference level.
 */
#include "freqwindow/overlay_loading.h"

#include <gtest/gtest.h>

#include <limits>

#include "files/response_file.h"
#include "tests/support/temp_dir.h"

namespace quarvel::testing {
namespace {

using namespace freqwindow;

std::vector<dsp::TMagPhaseBin> Ramp(std::int32_t n) {
  std::vector<dsp::TMagPhaseBin> bins(static_cast<std::size_t>(n / 2));
  // Magnitudes rise by one per bin, so no two bins are equal and a bin that lands in the wrong
  // place changes the result.
  for (std::size_t k = 0; k < bins.size(); ++k) bins[k] = {static_cast<double>(k + 1), 0.001 * static_cast<double>(k)};
  return bins;
}

TEST(OverlayLoading, LinearFilesOfAnotherSizeAreResampledToTheWindowsGrid) {
  const struct {
    const char* what;
    std::int32_t fileSize, windowSize, fileFirstBin, overlayFirstBin;
  } cases[] = {
      {"8192 into 4096: means of two", 8192, 4096, 11, 5},
      {"4096 into 16384: each bin four times", 4096, 16384, 10, 40},
      {"4096 into 4096: bin for bin", 4096, 4096, 10, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto fileBins = Ramp(c.fileSize);
    ASSERT_EQ(files::WriteLinearResponse(dir / "o.qfr", {c.fileFirstBin, c.fileSize, 44100.0}, fileBins), "");
    TResponseData doc(c.windowSize);
    const auto load = LoadLinearOverlay(doc, dir / "o.qfr", 44100);
    ASSERT_EQ(load.outcome.kind, TLoadOutcome::Kind::Loaded) << load.outcome.text;
    EXPECT_EQ(doc.OverlayFirstBin, c.overlayFirstBin);
    EXPECT_EQ(doc.OverlayKind, TOverlayKind::okLinear);
    EXPECT_TRUE(doc.Marks.ShowOverlayEnabled);
    long double sum = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(c.windowSize / 2); ++k) {
      // The direct definition: the file bins that cover overlay bin k, averaged.
      double expected = 0;
      if (c.fileSize >= c.windowSize) {
        const auto group = static_cast<std::size_t>(c.fileSize / c.windowSize);
        // For 8192 into 4096 the group is 2, so overlay bin 0 is the mean of file bins 0 and 1: (1
        // + 2) / 2 = 1.5.
        for (std::size_t r = 0; r < group; ++r) expected += fileBins[k * group + r].magnitude;
        expected /= static_cast<double>(group);
      } else {
        // For 4096 into 16384 the divisor is 4, so overlay bins 4 to 7 all repeat file bin 1,
        // whose magnitude is 2.
        expected = fileBins[k / static_cast<std::size_t>(c.windowSize / c.fileSize)].magnitude;
      }
      ASSERT_DOUBLE_EQ(doc.LinOverlay[k].magnitude, expected) << k;
      sum += expected;
    }
    // The reference is the mean magnitude over the whole window grid, 1024.5 for 4096 into 4096.
    // The tolerance is relative because the loader may add up in another order or precision than
    // the sum here.
    EXPECT_NEAR(doc.OverlayRef, static_cast<double>(sum / (c.windowSize / 2)), 1e-9 * doc.OverlayRef);
  }
}

TEST(OverlayLoading, ALinearFileOfAnotherRateIsRefusedAndNotDrawn) {
  TempDir dir;
  ASSERT_EQ(files::WriteLinearResponse(dir / "o.qfr", {10, 4096, 48000.0}, Ramp(4096)), "");
  TResponseData doc(4096);
  doc.OverlayRef = 3.0;
  doc.Marks.ShowOverlay = true;
  const auto load = LoadLinearOverlay(doc, dir / "o.qfr", 44100);
  EXPECT_EQ(load.outcome.kind, TLoadOutcome::Kind::Refused);
  EXPECT_EQ(load.outcome.caption, "Can not use overlay data");
  EXPECT_EQ(load.outcome.text, "Overlay data has wrong samplerate");
  EXPECT_FALSE(doc.Marks.ShowOverlay);
  // The nonzero reference set above has to drop to 0, which shows that the linear loader discards
  // the previous overlay on a wrong rate. The smooth loader keeps it.
  EXPECT_EQ(doc.OverlayRef, 0.0);
  EXPECT_EQ(NameOf(doc.Status.OverlayName), "nix");
}

TEST(OverlayLoading, ASmoothFileOfAnotherRateKeepsThePreviousOverlaysDataButHidesIt) {
  TempDir dir;
  TResponseData doc(4096);
  doc.OverlayKind = TOverlayKind::okLinear;
  doc.OverlayRef = 3.0;
  doc.Marks.ShowOverlayEnabled = doc.Marks.ShowOverlay = true;
  ASSERT_EQ(files::WriteSmoothResponse(dir / "o.smr", 22050.0, std::vector<dsp::TFreqPoint>(300, {50, 2, 0})), "");
  const auto load = LoadSmoothOverlay(doc, dir / "o.smr", 44100);
  EXPECT_EQ(load.outcome.caption, "Brenvos Quarvel");
  EXPECT_EQ(load.outcome.text, "Data has wrong samplerate");
  EXPECT_FALSE(doc.Marks.ShowOverlayEnabled);
  EXPECT_FALSE(doc.Marks.ShowOverlay);  // a disabled check mark could not be taken off
  EXPECT_EQ(doc.OverlayRef, 3.0);
  EXPECT_EQ(doc.OverlayKind, TOverlayKind::okLinear);
  EXPECT_EQ(NameOf(doc.Status.OverlayName), "nix");
}

TEST(OverlayLoading, ASmoothOverlayTakes294PointsAndKeepsItsEndMarker) {
  TempDir dir;
  std::vector<dsp::TFreqPoint> points(300);
  // The first 294 points are 4.0 and the rest 1000.0. Taking even one point too many would lift
  // the mean from 4.0 to (294 * 4 + 1000) / 295, about 7.4.
  for (std::size_t i = 0; i < 300; ++i) points[i] = {20.0 + static_cast<double>(i), i < 294 ? 4.0 : 1000.0, 0.0};
  ASSERT_EQ(files::WriteSmoothResponse(dir / "quicky1.smr", 44100.0, points), "");
  TResponseData doc(4096);
  doc.FirstBin = 10;
  const auto load = LoadSmoothOverlay(doc, dir / "quicky1.smr", 44100);
  ASSERT_EQ(load.outcome.kind, TLoadOutcome::Kind::Loaded);
  EXPECT_EQ(load.fileName, "quicky1.smr");
  EXPECT_EQ(doc.OverlayRef, 4.0);
  EXPECT_EQ(doc.OverlayKind, TOverlayKind::okSmooth);
  // A smooth file is written without a first bin, so the overlay is expected to start at the
  // window's own FirstBin, set to 10 above.
  EXPECT_EQ(doc.OverlayFirstBin, 10);
  // Point 294 in the file is 314 Hz with magnitude 1000. The marker at 25000 Hz with magnitude 0
  // must still be there after the load.
  EXPECT_EQ(doc.SmoothOverlay[294].frequency, 25000.0);
  EXPECT_EQ(doc.SmoothOverlay[294].magnitude, 0.0);
}

TEST(OverlayLoading, ThePanelNamesTheFileAndTheStatusKeepsTheFirst150CharactersOfItsPath) {
  TempDir dir;
  // The long directory name pushes the path towards and normally past 150 characters. The
  // expectation holds either way, since substr returns the whole string when it is shorter.
  const auto deep = dir.path() / std::string(120, 'd');
  std::filesystem::create_directories(deep);
  ASSERT_EQ(files::WriteLinearResponse(deep / "quicky1.qfr", {10, 4096, 44100.0}, Ramp(4096)), "");
  TResponseData doc(4096);
  const auto load = LoadLinearOverlay(doc, deep / "quicky1.qfr", 44100);
  ASSERT_EQ(load.outcome.kind, TLoadOutcome::Kind::Loaded);
  EXPECT_EQ(load.fileName, "quicky1.qfr");
  EXPECT_EQ(NameOf(doc.Status.OverlayName), (deep / "quicky1.qfr").string().substr(0, 150));
}

TEST(OverlayLoading, FilesThatGiveNoDrawableCurveAreRefusedAndChangeNothing) {
  TempDir dir;
  const double inf = std::numeric_limits<double>::infinity();
  // All magnitudes are zero here and in the smooth file below, so their mean is zero too and gives
  // no level to draw the curve against.
  ASSERT_EQ(files::WriteLinearResponse(dir / "z.qfr", {10, 4096, 44100.0}, std::vector<dsp::TMagPhaseBin>(2048)), "");
  ASSERT_EQ(files::WriteSmoothResponse(dir / "z.smr", 44100.0, std::vector<dsp::TFreqPoint>(300, {100.0, 0.0, 0.0})),
            "");
  auto infinite = Ramp(4096);
  infinite[700].magnitude = inf;
  ASSERT_EQ(files::WriteLinearResponse(dir / "inf.qfr", {10, 4096, 44100.0}, infinite), "");
  // A first bin of 2^30 in a file of N 2, laid on a grid of 4096: once an int overflow.
  const std::vector<dsp::TMagPhaseBin> oneBin(1, {1.0, 0.0});
  // One file bin covers 4096 / 2 = 2048 window bins, so the scaled first bin would be 2^30 * 2048
  // = 2^41, far above the int limit of 2^31 - 1.
  ASSERT_EQ(files::WriteLinearResponse(dir / "far.qfr", {1 << 30, 2, 44100.0}, oneBin), "");
  for (const char* name : {"z.qfr", "z.smr", "inf.qfr", "far.qfr"}) {
    SCOPED_TRACE(name);
    // A new document for each name keeps a change made by one file from hiding or causing a
    // failure in the next.
    TResponseData doc(4096);
    doc.LinOverlay[0].magnitude = 5.0;
    doc.OverlayRef = 5.0;
    TOverlayKind kind = TOverlayKind::okLinear;
    const auto load = LoadOverlay(doc, dir / name, 44100, kind);
    EXPECT_EQ(load.outcome.kind, TLoadOutcome::Kind::Unreadable);
    EXPECT_NE(load.outcome.text.find(name), std::string::npos) << load.outcome.text;
    EXPECT_EQ(doc.LinOverlay[0].magnitude, 5.0);
    EXPECT_EQ(doc.OverlayRef, 5.0);
    EXPECT_FALSE(doc.Marks.ShowOverlayEnabled);
    EXPECT_EQ(NameOf(doc.Status.OverlayName), "nix");
  }
}

TEST(OverlayLoading, TheContentNotTheNameOrTheFilterTellsTheForm) {
  TempDir dir;
  ASSERT_EQ(files::WriteLinearResponse(dir / "lin.smr", {10, 4096, 44100.0}, Ramp(4096)), "");
  std::vector<dsp::TFreqPoint> points(300, {100.0, 4.0, 0.0});
  ASSERT_EQ(files::WriteSmoothResponse(dir / "smooth.qfr", 44100.0, points), "");
  {
    TResponseData doc(4096);
    // The kind goes in as the opposite of what the content holds, so the check at the end of the
    // block proves that LoadOverlay corrected it.
    TOverlayKind kind = TOverlayKind::okSmooth;
    ASSERT_EQ(LoadOverlay(doc, dir / "lin.smr", 44100, kind).outcome.kind, TLoadOutcome::Kind::Loaded);
    EXPECT_EQ(doc.OverlayKind, TOverlayKind::okLinear);
    EXPECT_EQ(kind, TOverlayKind::okLinear);
  }
  {
    TResponseData doc(4096);
    TOverlayKind kind = TOverlayKind::okLinear;
    ASSERT_EQ(LoadOverlay(doc, dir / "smooth.qfr", 44100, kind).outcome.kind, TLoadOutcome::Kind::Loaded);
    EXPECT_EQ(doc.OverlayKind, TOverlayKind::okSmooth);
    EXPECT_EQ(doc.OverlayRef, 4.0);
    EXPECT_EQ(kind, TOverlayKind::okSmooth);
  }
}

TEST(OverlayLoading, AFileWithTooFewBinsChangesNothing) {
  TempDir dir;
  ASSERT_EQ(files::WriteLinearResponse(dir / "s.qfr", {10, 8192, 44100.0}, Ramp(8192)), "");
  // This leaves 3000 of the 4096 bins that N 8192 calls for. That is more than the window's 2048,
  // so the count has to be checked against the file's own size and not the window's.
  std::filesystem::resize_file(dir / "s.qfr", 16 * (2 + 3000));
  TResponseData doc(4096);
  doc.LinOverlay[0].magnitude = 5.0;
  const auto load = LoadLinearOverlay(doc, dir / "s.qfr", 44100);
  EXPECT_EQ(load.outcome.kind, TLoadOutcome::Kind::Unreadable);
  EXPECT_EQ(doc.LinOverlay[0].magnitude, 5.0);
  EXPECT_FALSE(doc.Marks.ShowOverlayEnabled);
}

TEST(OverlayLoading, TheExtensionChoosesTheKind) {
  EXPECT_EQ(OverlayKindOfFile("/a/Quicky1.qfr", TOverlayKind::okSmooth), TOverlayKind::okLinear);
  // The extension is matched without regard to case. An unknown one, as in the last check, falls
  // back to the kind passed in.
  EXPECT_EQ(OverlayKindOfFile("/a/Quicky1.SMR", TOverlayKind::okLinear), TOverlayKind::okSmooth);
  EXPECT_EQ(OverlayKindOfFile("/a/other.txt", TOverlayKind::okSmooth), TOverlayKind::okSmooth);
}

}  // namespace
}  // namespace quarvel::testing
