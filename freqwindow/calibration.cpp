#include "freqwindow/calibration.h"

#include <algorithm>

#include "common/number_text.h"
#include "common/rounding.h"
#include "files/response_file.h"
#include "files/whole_file_read.h"
#include "freqwindow/text_calibration_data.h"

namespace quarvel::freqwindow {

namespace {

TLoadOutcome Unreadable(std::string error) { return {TLoadOutcome::Kind::Unreadable, {}, std::move(error)}; }

bool IsLinear(const TResponseData& doc) { return doc.Mode == TAnalysisMode::amLinear; }

// Far above any maker's calibration file, small enough to read whole.
constexpr std::size_t kMaxCalibrationBytes = std::size_t{16} << 20;

}  // namespace

std::string FullPath(const std::filesystem::path& path) {
  // With an error code, absolute returns an empty path on failure instead of throwing, and the
  // path as given is normalised instead. The normalising works on the text alone: "/d/a/../b.cal"
  // becomes "/d/b.cal" without a look at the disk, so symbolic links stay unresolved.
  std::error_code ignored;
  const auto full = std::filesystem::absolute(path, ignored);
  return (full.empty() ? path : full).lexically_normal().string();
}


TLoadOutcome LoadLinearCalibration(TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate,
                                   platform::SettingsStore& store) {
  auto read = files::ReadLinearResponse(path);
  if (!read.file) return Unreadable(std::move(read.error));
  const files::TLinearResponseFile& file = *read.file;
  const std::int32_t n = 2 * doc.HalfSize;
  // The first bin is taken only with the data: a refused file must not move the old
  // calibration's lower limit.
  if (file.fftSize != static_cast<double>(n) || file.sampleRate != static_cast<double>(rate)) {
    doc.Marks.UseCal = false;
    SettleFirstBin(doc);
    TLoadOutcome refused{TLoadOutcome::Kind::Refused, "Can not use cal data", "Cal data has wrong length or rate"};
    refused.otherSize = file.fftSize != static_cast<double>(n);
    return refused;
  }
  const auto half = static_cast<std::size_t>(doc.HalfSize);
  if (file.bins.size() < half) {
    return Unreadable("The calibration file \"" + path.string() + "\" holds " + std::to_string(file.bins.size()) +
                      " bins instead of " + std::to_string(half) + ".");
  }
  doc.LinCalData.resize(half + 1);
  std::copy_n(file.bins.begin(), half, doc.LinCalData.begin());
  // The reader keeps the first bin among the file's N/2 bins.
  doc.CalFirstBin = static_cast<std::int32_t>(common::RoundHalfEven(file.firstBin));
  SettleFirstBin(doc);
  store.WriteString(kLinCalValue, FullPath(path));
  doc.Marks.UseCalEnabled = true;
  return {};
}

TLoadOutcome LoadSmoothCalibration(TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate,
                                   platform::SettingsStore& store) {
  auto read = files::ReadSmoothResponse(path);
  if (read.file && read.file->sampleRate != static_cast<double>(rate)) {
    doc.Marks.UseCal = false;
    doc.Marks.UseCalEnabled = false;
    SettleFirstBin(doc);
    return {TLoadOutcome::Kind::Refused, "Samplerate Problem:",
            "Cal File recordet with: " + common::FormatNumber(read.file->sampleRate) +
                " Measurement Samplerate: " + std::to_string(rate)};
  }
  // Unreadable or short: the data in memory stays whole, USE CAL goes off, and no box
  // is shown, as the smooth reader has always done.
  if (!read.file || read.file->points.size() < files::kSmoothFilePoints) {
    doc.Marks.UseCalEnabled = false;
    return Unreadable(read.file ? "The calibration file \"" + path.string() + "\" is too short." : read.error);
  }
  doc.SmoothCalData.resize(files::kSmoothFilePoints);
  std::copy_n(read.file->points.begin(), files::kSmoothFilePoints, doc.SmoothCalData.begin());
  store.WriteString(kLogCalValue, FullPath(path));
  doc.Marks.UseCalEnabled = true;
  return {};
}

TCalibrationLoad LoadCalibration(TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate,
                                 platform::SettingsStore& store) {
  files::FileRead<std::vector<std::uint8_t>> whole = files::ReadWholeFile(path, kMaxCalibrationBytes);
  if (whole.file && files::DetectCalibrationKind(*whole.file) == files::CalibrationFileKind::Text) {
    files::FileRead<files::TTextCalibration> text = files::ParseTextCalibration(*whole.file, path.string());
    if (!text.file) return {Unreadable(std::move(text.error)), {}};
    ApplyTextCalibration(doc, *text.file, rate);
    SettleFirstBin(doc);
    store.WriteString(IsLinear(doc) ? kLinCalValue : kLogCalValue, FullPath(path));
    return {TLoadOutcome{}, text.file->sensitivity};
  }
  // A stored file, or one that cannot be read: the mode's reader says what it says of it.
  return {IsLinear(doc) ? LoadLinearCalibration(doc, path, rate, store) : LoadSmoothCalibration(doc, path, rate, store),
          {}};
}

std::int32_t ToggleUseCal(TResponseData& doc, platform::SettingsStore& store) {
  doc.Marks.UseCal = !doc.Marks.UseCal;
  SettleFirstBin(doc);
  store.WriteBool(IsLinear(doc) ? kCalm0Value : kCalm1Value, doc.Marks.UseCal);
  return doc.FirstBin;
}

TCalibrationLoad RestoreCalibration(TResponseData& doc, std::uint32_t rate, platform::SettingsStore& store) {
  const bool linear = IsLinear(doc);
  const std::string path = store.ReadString(linear ? kLinCalValue : kLogCalValue).value_or("");
  TCalibrationLoad outcome;
  bool failed = false;
  if (path.size() > 4) {
    outcome = LoadCalibration(doc, path, rate, store);
    // A linear file that cannot be read fails the restore; the smooth reader settles its own.
    failed = linear && outcome.kind == TLoadOutcome::Kind::Unreadable;
    // A calibration of another size is meant for other windows: not one to tell of at every
    // opening of this one. Its name and stored check stay for them.
    if (outcome.otherSize) outcome = {TLoadOutcome{TLoadOutcome::Kind::Ignored, {}, {}}, {}};
  }
  if (!failed) {
    if (doc.Marks.UseCalEnabled) {
      const auto stored = store.ReadBool(linear ? kCalm0Value : kCalm1Value);
      failed = !stored.has_value();
      doc.Marks.UseCal = stored.value_or(false);
    } else {
      doc.Marks.UseCal = false;
    }
  }
  if (failed) {
    doc.Marks.UseCal = false;
    doc.Marks.UseCalEnabled = false;
    store.WriteBool(kCalm0Value, false);
    store.WriteBool(kCalm1Value, false);
  }
  SettleFirstBin(doc);
  return outcome;
}

}  // namespace quarvel::freqwindow
