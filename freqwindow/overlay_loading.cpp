/*
 * Reads a saved response from disk and lays it over the document's curve, as linear bins or as
 * smooth points. Both loaders work in the same order: read the file, compare its rate with the
 * window's, check that enough data is there, and only then write the overlay array, so a short
 * file leaves the previous overlay whole. The mean magnitude gathered while copying becomes
 * OverlayRef. Success enables the show mark; checking it is left to the caller.
 */
#include "freqwindow/overlay_loading.h"

#include <algorithm>
#include <cctype>

#include "common/rounding.h"
#include "files/response_file.h"

namespace quarvel::freqwindow {

namespace {

// Points 0 … 293 are copied; index 294 holds the end marker that the document's constructor wrote,
// and a copy one point longer would overwrite it.
constexpr std::size_t kSmoothOverlayPoints = 294;

std::string Upper(std::string text) {
  // toupper is defined for unsigned char values and EOF only, so a negative plain char must not
  // reach it.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

TOverlayLoad Unreadable(std::string error) { return {{TLoadOutcome::Kind::Unreadable, {}, std::move(error)}, {}}; }

TOverlayLoad Accepted(TResponseData& doc, const std::filesystem::path& path) {
  SetName(doc.Status.OverlayName, FullPath(path));
  doc.Marks.ShowOverlayEnabled = true;
  return {{}, "O: " + Upper(path.filename().string())};
}

// Lays the file's bins on the window's grid of N/2 bins; returns the overlay's first bin.
std::int32_t Resample(const files::TLinearResponseFile& file, std::int32_t n, TResponseData& doc) {
  const auto half = static_cast<std::size_t>(n / 2);
  const auto nf = static_cast<std::int32_t>(file.fftSize);
  const auto firstBin = static_cast<std::int32_t>(common::RoundHalfEven(file.firstBin));
  double ref = 0.0;
  std::int32_t overlayFirst = firstBin;
  if (nf == n) {
    for (std::size_t k = 0; k < half; ++k) {
      doc.LinOverlay[k] = file.bins[k];
      ref += file.bins[k].magnitude;
    }
  } else if (nf < n) {
    // Example: a file N of 4096 in a window of 16384 gives repeat 4, so file bin 10 fills window
    // bins 40 … 43 and a first bin of 10 becomes 40.
    const std::size_t repeat = static_cast<std::size_t>(n / nf);
    overlayFirst = firstBin * static_cast<std::int32_t>(repeat);
    for (std::size_t j = 0; j < half / repeat; ++j) {
      for (std::size_t r = 0; r < repeat; ++r) {
        doc.LinOverlay[j * repeat + r] = file.bins[j];
        ref += file.bins[j].magnitude;
      }
    }
  } else {
    // Example: a file N of 16384 in a window of 4096 gives group 4, so window bin 10 averages file
    // bins 40 … 43; integer division takes a first bin of 10 to 2.
    const std::size_t group = static_cast<std::size_t>(nf / n);
    overlayFirst = firstBin / static_cast<std::int32_t>(group);
    for (std::size_t k = 0; k < half; ++k) {
      double sum = 0.0;
      for (std::size_t r = 0; r < group; ++r) sum += file.bins[k * group + r].magnitude;
      doc.LinOverlay[k].magnitude = sum / static_cast<double>(group);  // the phase is never drawn
      ref += doc.LinOverlay[k].magnitude;
    }
  }
  // The sum covers window bins 0 … half − 1; the array's last bin, N/2, is neither written nor
  // counted.
  doc.OverlayRef = ref / static_cast<double>(half);
  return overlayFirst;
}

// Mirrors the indexing of Resample, which reads the file's bins without a bounds check of its own,
// so the two must change together. For a window of 16384, a file N of 4096 needs 8192 / 4 = 2048
// bins.
std::size_t BinsNeeded(double nf, std::int32_t n) {
  const auto half = static_cast<std::size_t>(n / 2);
  const auto fileSize = static_cast<std::int32_t>(nf);
  if (fileSize < n) return half / static_cast<std::size_t>(n / fileSize);
  return half * static_cast<std::size_t>(fileSize / n);
}

}  // namespace

TOverlayLoad LoadLinearOverlay(TResponseData& doc, const std::filesystem::path& path, std::uint16_t rate) {
  auto read = files::ReadLinearResponse(path);
  if (!read.file) return Unreadable(std::move(read.error));
  const files::TLinearResponseFile& file = *read.file;
  const std::int32_t n = 2 * doc.HalfSize;
  if (file.sampleRate != static_cast<double>(rate)) {
    // The old bins stay in LinOverlay, but a reference of 0 keeps them from being drawn.
    doc.OverlayRef = 0.0;
    doc.OverlayKind = TOverlayKind::okLinear;
    doc.Marks.ShowOverlay = false;
    SetName(doc.Status.OverlayName, kNoOverlayName);
    return {{TLoadOutcome::Kind::Refused, "Can not use overlay data", "Overlay data has wrong samplerate"}, {}};
  }
  if (const std::size_t needed = BinsNeeded(file.fftSize, n); file.bins.size() < needed) {
    return Unreadable("The overlay file \"" + path.string() + "\" holds " + std::to_string(file.bins.size()) +
                      " bins instead of " + std::to_string(needed) + ".");
  }
  doc.OverlayFirstBin = Resample(file, n, doc);
  doc.OverlayKind = TOverlayKind::okLinear;
  return Accepted(doc, path);
}

TOverlayLoad LoadSmoothOverlay(TResponseData& doc, const std::filesystem::path& path, std::uint16_t rate) {
  auto read = files::ReadSmoothResponse(path);
  if (!read.file) return Unreadable(std::move(read.error));
  if (read.file->sampleRate != static_cast<double>(rate)) {
    SetName(doc.Status.OverlayName, kNoOverlayName);
    doc.Marks.ShowOverlayEnabled = false;
    return {{TLoadOutcome::Kind::Refused, "Brenvos Quarvel", "Data has wrong samplerate"}, {}};
  }
  if (read.file->points.size() < kSmoothOverlayPoints) {
    return Unreadable("The overlay file \"" + path.string() + "\" is too short.");
  }
  long double sum = 0;
  for (std::size_t i = 0; i < kSmoothOverlayPoints; ++i) {
    doc.SmoothOverlay[i] = read.file->points[i];
    sum += read.file->points[i].magnitude;
  }
  doc.OverlayRef = static_cast<double>(sum / kSmoothOverlayPoints);
  doc.OverlayKind = TOverlayKind::okSmooth;
  doc.OverlayFirstBin = doc.FirstBin;
  return Accepted(doc, path);
}

// Only the last extension counts, dot included: "room.old.qfr" is linear.
std::optional<TOverlayKind> OverlayKindOfName(const std::filesystem::path& path) {
  const std::string extension = Upper(path.extension().string());
  if (extension == ".QFR") return TOverlayKind::okLinear;
  if (extension == ".SMR") return TOverlayKind::okSmooth;
  return std::nullopt;
}

TOverlayKind OverlayKindOfFile(const std::filesystem::path& path, TOverlayKind current) {
  return OverlayKindOfName(path).value_or(current);
}

}  // namespace quarvel::freqwindow
