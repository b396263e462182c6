/*
 * Exercises loading, restoring and toggling the calibration of a frequency window, for documents
 * in linear and in smooth form. A test typically builds a TResponseData in memory, writes a
 * calibration to a temporary directory, loads it back and checks the outcome, the document's marks
 * and arrays, and the settings store. The store is the state that outlives a document: a
 * successful load records the file's path there, ToggleUseCal records the check, and
 * RestoreCalibration reads both for a later window. A first load only enables USE CAL, so the mark
 * must be set before PrepareDisplayCurve applies the calibration.
 */
#include "freqwindow/calibration.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "files/response_file.h"
#include "freqwindow/display_curve.h"
#include "platform/memory_settings_store.h"
#include "tests/support/temp_dir.h"

namespace quarvel::testing {
namespace {

using namespace freqwindow;

// A computed linear document of N points with magnitudes above 1 and phases in (−π, π).
TResponseData LinearDocument(std::int32_t n, unsigned seed) {
  TResponseData doc(n);
  doc.Mode = TAnalysisMode::amLinear;
  const auto bins = static_cast<std::size_t>(n / 2 + 1);
  doc.LinRaw.resize(bins);
  doc.LinDisplay.resize(bins);
  doc.LinCalData.resize(bins);
  // Seeding with the caller's number makes the document repeatable from run to run, so a failing
  // bin can be found again.
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> magnitude(2.0, 5000.0);
  std::uniform_real_distribution<double> phase(-3.1, 3.1);
  for (auto& bin : doc.LinRaw) bin = {magnitude(random), phase(random)};
  // FirstBin moves to the calibration's first bin while USE CAL is checked, and FirstBinNoCal
  // holds the value it returns to. Both start at 10 so that tests can see the move.
  doc.FirstBin = doc.FirstBinNoCal = 10;
  doc.Computed = true;
  return doc;
}

TResponseData SmoothDocument() {
  TResponseData doc(kSmoothFrameSize);
  doc.Mode = TAnalysisMode::amSmooth;
  // The points start zeroed. Tests fill in just the ones they check, so a smooth document is not
  // ready to display as it comes from here.
  doc.SmoothRaw.assign(kSmoothArrayPoints, {});
  doc.SmoothDisplay.assign(kSmoothArrayPoints, {});
  doc.SmoothCalData.assign(kSmoothArrayPoints, {});
  return doc;
}

TEST(Calibration, AMeasurementCalibratedByItselfIsExactlyOneWithPhaseZero) {
  TempDir dir;
  platform::MemorySettingsStore store;
  TResponseData doc = LinearDocument(4096, 7);
  // The file's first bin equals the document's, so checking USE CAL leaves the range compared
  // below where it was.
  ASSERT_EQ(files::WriteLinearResponse(dir / "self.cal", {doc.FirstBin, 4096, 44100.0}, doc.LinRaw), "");
  ASSERT_EQ(LoadLinearCalibration(doc, dir / "self.cal", 44100, store).kind, TLoadOutcome::Kind::Loaded);
  EXPECT_TRUE(doc.Marks.UseCalEnabled);
  EXPECT_FALSE(doc.Marks.UseCal);  // a load enables, the user checks
  EXPECT_EQ(store.ReadString(kLinCalValue), (dir / "self.cal").string());
  doc.Marks.UseCal = true;
  doc.Marks.PhaseResponse = true;
  std::int32_t gain = 0;
  EXPECT_EQ(PrepareDisplayCurve(doc, doc.HalfSize - 1, 44100, gain), 1.0);
  // Exact equality is fair here: a finite nonzero double divided by itself is 1.0 and subtracted
  // from itself is 0.0. A digit lost on the way through the file would show up as a mismatch.
  for (std::int32_t k = doc.FirstBin; k < doc.HalfSize; ++k) {
    ASSERT_EQ(doc.LinDisplay[static_cast<std::size_t>(k)].magnitude, 1.0) << k;
    ASSERT_EQ(doc.LinDisplay[static_cast<std::size_t>(k)].phase, 0.0) << k;
  }
}

TEST(Calibration, ALinearFileOfAnotherSizeOrRateIsRefusedAndKeepsTheOldCalibration) {
  const struct {
    const char* what;
    std::int32_t fileSize;
    double fileRate;
  } cases[] = {{"N 8192 in a 4096 window", 8192, 44100.0}, {"48000 Hz in a 44100 Hz window", 4096, 48000.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    platform::MemorySettingsStore store;
    TResponseData doc = LinearDocument(4096, 1);
    // The old calibration holds 3.0 at bin 100 and first bin 12, while the file holds 9.0
    // throughout and first bin 20. Even a partial overwrite by the refused load would therefore be
    // visible.
    doc.LinCalData[100] = {3.0, 0.5};
    doc.CalFirstBin = 12;
    doc.Marks.UseCalEnabled = true;
    doc.Marks.UseCal = true;
    const std::vector<dsp::TMagPhaseBin> bins(static_cast<std::size_t>(c.fileSize / 2), {9.0, 0.0});
    ASSERT_EQ(files::WriteLinearResponse(dir / "x.cal", {20, c.fileSize, c.fileRate}, bins), "");
    const auto outcome = LoadLinearCalibration(doc, dir / "x.cal", 44100, store);
    EXPECT_EQ(outcome.kind, TLoadOutcome::Kind::Refused);
    EXPECT_EQ(outcome.caption, "Can not use cal data");
    EXPECT_EQ(outcome.text, "Cal data has wrong length or rate");
    EXPECT_FALSE(doc.Marks.UseCal);
    // USE CAL is unchecked but stays enabled, because the earlier calibration is still in memory
    // and can be checked again. A refused smooth file clears both marks instead.
    EXPECT_TRUE(doc.Marks.UseCalEnabled);
    EXPECT_EQ(doc.LinCalData[100].magnitude, 3.0);
    EXPECT_EQ(doc.CalFirstBin, 12);
    // The path of a refused file must not reach the store, or a later window would try to restore
    // it.
    EXPECT_FALSE(store.ReadString(kLinCalValue));
  }
}

TEST(Calibration, AShortLinearFileChangesNothing) {
  TempDir dir;
  platform::MemorySettingsStore store;
  TResponseData doc = LinearDocument(4096, 2);
  const std::vector<dsp::TMagPhaseBin> bins(2048, {9.0, 0.0});
  ASSERT_EQ(files::WriteLinearResponse(dir / "x.cal", {20, 4096, 44100.0}, bins), "");
  // A record takes 16 bytes and two records precede the bins, so this leaves 2000 bins where N
  // 4096 needs 2048. The cut falls on a record boundary, so only the count can reveal it.
  std::filesystem::resize_file(dir / "x.cal", 16 * (2 + 2000));
  const auto outcome = LoadLinearCalibration(doc, dir / "x.cal", 44100, store);
  EXPECT_EQ(outcome.kind, TLoadOutcome::Kind::Unreadable);
  EXPECT_FALSE(outcome.text.empty());
  EXPECT_EQ(doc.LinCalData[5].magnitude, 0.0);
  EXPECT_FALSE(doc.Marks.UseCalEnabled);
}

TEST(Calibration, ASmoothFileOfAnotherRateNamesBothRates) {
  TempDir dir;
  platform::MemorySettingsStore store;
  TResponseData doc = SmoothDocument();
  doc.Marks.UseCalEnabled = doc.Marks.UseCal = true;
  ASSERT_EQ(files::WriteSmoothResponse(dir / "x.csm", 48000.0, doc.SmoothCalData), "");
  const auto outcome = LoadSmoothCalibration(doc, dir / "x.csm", 44100, store);
  EXPECT_EQ(outcome.kind, TLoadOutcome::Kind::Refused);
  EXPECT_EQ(outcome.caption, "Samplerate Problem:");
  // The rates go into the text as whole numbers although the file is written with a double:
  // 48000.0 reads as 48000.
  EXPECT_EQ(outcome.text, "Cal File recordet with: 48000 Measurement Samplerate: 44100");
  EXPECT_FALSE(doc.Marks.UseCal);
  EXPECT_FALSE(doc.Marks.UseCalEnabled);
}

TEST(Calibration, ASmoothCalibrationDividesPointByPointAndIsOneBelowUnitMagnitude) {
  TempDir dir;
  platform::MemorySettingsStore store;
  TResponseData doc = SmoothDocument();
  std::vector<dsp::TFreqPoint> cal(300);
  for (std::size_t i = 0; i < 295; ++i) {
    doc.SmoothRaw[i] = {20.0 + static_cast<double>(i), 8.0, 0.0};
    // Even points get 0.5 and odd points 2.0 against a raw magnitude of 8. Point 1 shows 8 / 2 =
    // 4, while point 0 shows 1 and not 8 / 0.5 = 16, because a calibration below 1 is not divided
    // by. The frequencies match the raw ones point for point.
    cal[i] = {doc.SmoothRaw[i].frequency, i % 2 ? 2.0 : 0.5, 0.0};
  }
  ASSERT_EQ(files::WriteSmoothResponse(dir / "x.csm", 44100.0, cal), "");
  ASSERT_EQ(LoadSmoothCalibration(doc, dir / "x.csm", 44100, store).kind, TLoadOutcome::Kind::Loaded);
  EXPECT_EQ(store.ReadString(kLogCalValue), (dir / "x.csm").string());
  doc.Marks.UseCal = true;
  std::int32_t gain = 0;
  PrepareDisplayCurve(doc, kSmoothHalfSize, 44100, gain);
  EXPECT_EQ(doc.SmoothDisplay[0].magnitude, 1.0);  // calibration 0.5: shown as exactly 1
  EXPECT_EQ(doc.SmoothDisplay[1].magnitude, 4.0);
}

TEST(Calibration, ASmoothFileTooShortDisablesUseCalAndKeepsTheData) {
  TempDir dir;
  platform::MemorySettingsStore store;
  TResponseData doc = SmoothDocument();
  doc.SmoothCalData[3].magnitude = 7.0;
  doc.Marks.UseCalEnabled = true;
  ASSERT_EQ(files::WriteSmoothResponse(dir / "x.csm", 44100.0, std::vector<dsp::TFreqPoint>(300, {1, 2, 3})), "");
  // At 24 bytes a record this keeps 2400 bytes, far fewer than 300 points need.
  std::filesystem::resize_file(dir / "x.csm", 24 * 100);
  EXPECT_EQ(LoadSmoothCalibration(doc, dir / "x.csm", 44100, store).kind, TLoadOutcome::Kind::Unreadable);
  // Unlike the refused linear file, an unreadable smooth file takes the enabled mark away even
  // though the old points, such as the 7.0 below, remain in memory.
  EXPECT_FALSE(doc.Marks.UseCalEnabled);
  EXPECT_EQ(doc.SmoothCalData[3].magnitude, 7.0);
}

TEST(Calibration, UseCalMovesTheLowerLimitToTheCalibrationsFirstBinAndBack) {
  platform::MemorySettingsStore store;
  TResponseData doc = LinearDocument(4096, 3);
  doc.CalFirstBin = 12;
  // ToggleUseCal returns the new lower limit: first CalFirstBin, 12, then on the second call
  // FirstBinNoCal, 10.
  EXPECT_EQ(ToggleUseCal(doc, store), 12);
  EXPECT_EQ(store.ReadBool(kCalm0Value), true);
  EXPECT_EQ(ToggleUseCal(doc, store), 10);
  EXPECT_EQ(store.ReadBool(kCalm0Value), false);
  // A linear document writes its check under kCalm0Value only. The key of the smooth form stays
  // unwritten.
  EXPECT_FALSE(store.ReadBool(kCalm1Value));
}

TEST(Calibration, TheFirstRestoreWithoutAStoredCheckDisablesThenLaterWindowsRestoreEnabled) {
  TempDir dir;
  platform::MemorySettingsStore store;
  TResponseData first = LinearDocument(4096, 4);
  ASSERT_EQ(files::WriteLinearResponse(dir / "r.cal", {12, 4096, 44100.0}, first.LinRaw), "");
  store.WriteString(kLinCalValue, (dir / "r.cal").string());

  RestoreCalibration(first, 44100, store);  // "CALM0" was never written
  EXPECT_FALSE(first.Marks.UseCalEnabled);
  // The first restore stores false under both keys. A stored false differs from a missing value,
  // and that difference is what lets the next window come up enabled.
  EXPECT_EQ(store.ReadBool(kCalm0Value), false);
  EXPECT_EQ(store.ReadBool(kCalm1Value), false);

  TResponseData next = LinearDocument(4096, 5);
  RestoreCalibration(next, 44100, store);
  EXPECT_TRUE(next.Marks.UseCalEnabled);
  // A stored false restores the calibration as available but unchecked, so the window opens
  // uncalibrated.
  EXPECT_FALSE(next.Marks.UseCal);

  store.WriteBool(kCalm0Value, true);
  TResponseData checked = LinearDocument(4096, 6);
  RestoreCalibration(checked, 44100, store);
  EXPECT_TRUE(checked.Marks.UseCal);
  // Restoring a stored true applies the check in full: FirstBin moves from 10 to the 12 given in
  // the file.
  EXPECT_EQ(checked.FirstBin, 12);
}

TEST(Calibration, WhileUseCalIsCheckedFirstBinFollowsTheCalibrationLoaded) {
  TempDir dir;
  platform::MemorySettingsStore store;
  TResponseData doc = LinearDocument(4096, 9);
  ASSERT_EQ(files::WriteLinearResponse(dir / "early.cal", {12, 4096, 44100.0}, doc.LinRaw), "");
  ASSERT_EQ(files::WriteLinearResponse(dir / "late.cal", {40, 4096, 44100.0}, doc.LinRaw), "");
  ASSERT_EQ(files::WriteLinearResponse(dir / "other.cal", {40, 8192, 44100.0}, LinearDocument(8192, 9).LinRaw), "");
  ASSERT_EQ(LoadCalibration(doc, dir / "early.cal", 44100, store).kind, TLoadOutcome::Kind::Loaded);
  ToggleUseCal(doc, store);
  EXPECT_EQ(doc.FirstBin, 12);
  ASSERT_EQ(LoadCalibration(doc, dir / "late.cal", 44100, store).kind, TLoadOutcome::Kind::Loaded);
  EXPECT_EQ(doc.FirstBin, 40);
  // With USE CAL checked, a wanted lower bin of 10 is raised to the calibration's 40. Once it is
  // unchecked, the same call leaves the wanted 5 alone at the end of this test.
  EXPECT_EQ(CalibratedLowerBin(doc, 10), 40);
  ASSERT_EQ(LoadCalibration(doc, dir / "early.cal", 44100, store).kind, TLoadOutcome::Kind::Loaded);
  // The first bin must also come down again, from 40 to 12. Code that only ever raised it would
  // pass the checks above and fail here.
  EXPECT_EQ(doc.FirstBin, 12);
  // A refusal unchecks USE CAL: the measurement's own first bin again.
  ASSERT_EQ(LoadCalibration(doc, dir / "other.cal", 44100, store).kind, TLoadOutcome::Kind::Refused);
  EXPECT_FALSE(doc.Marks.UseCal);
  EXPECT_EQ(doc.FirstBin, 10);
  EXPECT_EQ(CalibratedLowerBin(doc, 5), 5);
}

TEST(Calibration, FilesWithValuesNoResponseHasAreRefusedWithAMessageAndChangeNothing) {
  TempDir dir;
  platform::MemorySettingsStore store;
  TResponseData doc = LinearDocument(4096, 10);
  std::vector<dsp::TMagPhaseBin> bins = doc.LinRaw;
  bins[100].phase = std::numeric_limits<double>::quiet_NaN();
  ASSERT_EQ(files::WriteLinearResponse(dir / "nan.cal", {12, 4096, 44100.0}, bins), "");
  // Starting again from the good bins keeps one bad value per file, so each file tests one rule.
  bins = doc.LinRaw;
  // 1e300 is finite, so a check for NaN and infinity alone would let it through.
  bins[7].magnitude = 1e300;
  ASSERT_EQ(files::WriteLinearResponse(dir / "huge.cal", {12, 4096, 44100.0}, bins), "");
  // N 4096 has bins 0 to 2047, so a first bin of 2048 lies just past the last one.
  ASSERT_EQ(files::WriteLinearResponse(dir / "late.cal", {2048, 4096, 44100.0}, doc.LinRaw), "");
  doc.LinCalData[100] = {3.0, 0.5};
  doc.CalFirstBin = 11;
  for (const char* name : {"nan.cal", "huge.cal", "late.cal"}) {
    SCOPED_TRACE(name);
    const auto load = LoadCalibration(doc, dir / name, 44100, store);
    EXPECT_EQ(load.kind, TLoadOutcome::Kind::Unreadable);
    EXPECT_NE(load.text.find(name), std::string::npos) << load.text;
    EXPECT_EQ(doc.LinCalData[100].magnitude, 3.0);
    EXPECT_EQ(doc.CalFirstBin, 11);
    EXPECT_FALSE(doc.Marks.UseCalEnabled);
  }
  TResponseData smooth = SmoothDocument();
  std::vector<dsp::TFreqPoint> points(300, {100.0, 2.0, 0.0});
  points[3].phase = -std::numeric_limits<double>::infinity();
  ASSERT_EQ(files::WriteSmoothResponse(dir / "inf.csm", 44100.0, points), "");
  EXPECT_EQ(LoadCalibration(smooth, dir / "inf.csm", 44100, store).kind, TLoadOutcome::Kind::Unreadable);
  EXPECT_FALSE(store.ReadString(kLinCalValue));
  EXPECT_FALSE(store.ReadString(kLogCalValue));
}

TEST(Calibration, ARestoreOfACalibrationForAnotherSizeTellsNothingAndKeepsItForItsWindows) {
  TempDir dir;
  platform::MemorySettingsStore store;
  ASSERT_EQ(files::WriteLinearResponse(dir / "big.cal", {12, 16384, 44100.0}, LinearDocument(16384, 3).LinRaw), "");
  ASSERT_EQ(files::WriteLinearResponse(dir / "rate.cal", {12, 4096, 48000.0}, LinearDocument(4096, 3).LinRaw), "");
  store.WriteString(kLinCalValue, (dir / "big.cal").string());
  store.WriteBool(kCalm0Value, true);
  TResponseData small = LinearDocument(4096, 4);
  // The outcome is Ignored and not Refused: the stored file fits windows of 16384, and opening a
  // smaller one is no error. The stored check must survive too, since the larger window below
  // relies on it to come up calibrated.
  EXPECT_EQ(RestoreCalibration(small, 44100, store).kind, TLoadOutcome::Kind::Ignored);
  EXPECT_FALSE(small.Marks.UseCalEnabled);
  EXPECT_EQ(store.ReadBool(kCalm0Value), true);
  TResponseData big = LinearDocument(16384, 5);
  RestoreCalibration(big, 44100, store);
  EXPECT_TRUE(big.Marks.UseCal);
  EXPECT_EQ(big.FirstBin, 12);
  // Another rate is the measurement's setting, not the window's size: told.
  store.WriteString(kLinCalValue, (dir / "rate.cal").string());
  TResponseData rate = LinearDocument(4096, 6);
  EXPECT_EQ(RestoreCalibration(rate, 44100, store).kind, TLoadOutcome::Kind::Refused);
}

TEST(Calibration, ARestoreOfAVanishedLinearFileDisablesUseCalAndClearsBothChecks) {
  platform::MemorySettingsStore store;
  store.WriteString(kLinCalValue, "/nonexistent/gone.cal");
  store.WriteBool(kCalm0Value, true);
  store.WriteBool(kCalm1Value, true);
  TResponseData doc = LinearDocument(4096, 8);
  RestoreCalibration(doc, 44100, store);
  EXPECT_FALSE(doc.Marks.UseCalEnabled);
  EXPECT_FALSE(doc.Marks.UseCal);
  // Both checks are cleared although only the linear file is gone, so the smooth form loses its
  // stored check as well.
  EXPECT_EQ(store.ReadBool(kCalm0Value), false);
  EXPECT_EQ(store.ReadBool(kCalm1Value), false);
}

}  // namespace
}  // namespace quarvel::testing
