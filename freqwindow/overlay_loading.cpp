/*
 * Reads an overlay file, checks it against the window's sample rate and grid, and copies it into
 * the document together with its mean magnitude as reference level. The two loaders for a known
 * form and LoadOverlay, which detects the form from the bytes, all end in TakeLinearOverlay or
 * TakeSmoothOverlay. These check the rate first, then the size, then whether there is anything to
 * draw, and write curve data only after all three pass. An unreadable file leaves the document as
 * it was, whereas a wrong rate changes its overlay name and marks.
 */
#include "freqwindow/overlay_loading.h"

#include <algorithm>
#include <cctype>

#include "common/rounding.h"

namespace quarvel::freqwindow {

namespace {

constexpr std::size_t kSmoothOverlayPoints = 294;

std::string Upper(std::string text) {
  // The unsigned char parameter matters: toupper is undefined for negative values, which a plain
  // char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

TOverlayLoad Unreadable(std::string error) { return {{TLoadOutcome::Kind::Unreadable, {}, std::move(error)}, {}}; }

// A refusal that changes nothing: the curve could not be drawn, as its reference level is 0.
TOverlayLoad NothingToDraw(const std::filesystem::path& path) {
  return Unreadable("The overlay file \"" + path.string() + "\" holds no magnitude above 0: it has no curve to draw.");
}

// The last step of a successful load, once the data is in place. It makes SHOW OVERLAY available
// but leaves its checked state alone; the default outcome stands for success.
TOverlayLoad Accepted(TResponseData& doc, const std::filesystem::path& path) {
  SetName(doc.Status.OverlayName, FullPath(path));
  doc.Marks.ShowOverlayEnabled = true;
  return {{}, path.filename().string()};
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
    // With n = 16384 and nf = 4096, repeat is 4: file bin 5 fills grid bins 20 to 23, and a first
    // bin of 5 becomes 20.
    const std::size_t repeat = static_cast<std::size_t>(n / nf);
    // The reader keeps the first bin below the file's Nf/2, so this stays below N/2.
    overlayFirst = firstBin * static_cast<std::int32_t>(repeat);
    for (std::size_t j = 0; j < half / repeat; ++j) {
      for (std::size_t r = 0; r < repeat; ++r) {
        doc.LinOverlay[j * repeat + r] = file.bins[j];
        // Added once per copy, so that the sum covers the grid's bins and can be divided by `half`
        // as in the other branches.
        ref += file.bins[j].magnitude;
      }
    }
  } else {
    // With n = 4096 and nf = 16384, group is 4: grid bin 2 averages file bins 8 to 11, and a first
    // bin of 10 becomes 2, rounded down.
    const std::size_t group = static_cast<std::size_t>(nf / n);
    overlayFirst = firstBin / static_cast<std::int32_t>(group);
    for (std::size_t k = 0; k < half; ++k) {
      double sum = 0.0;
      for (std::size_t r = 0; r < group; ++r) sum += file.bins[k * group + r].magnitude;
      doc.LinOverlay[k].magnitude = sum / static_cast<double>(group);  // the phase is never drawn
      ref += doc.LinOverlay[k].magnitude;
    }
  }
  doc.OverlayRef = ref / static_cast<double>(half);
  return overlayFirst;
}

// Counts the file bins Resample will read, so the two must change together. For n = 8192, a file
// size of 4096 needs 4096 / 2 = 2048 bins and one of 16384 needs 4096 × 2 = 8192; equal sizes take
// the last line with a factor of 1. The file size must be above 0, as it is a divisor.
std::size_t BinsNeeded(double nf, std::int32_t n) {
  const auto half = static_cast<std::size_t>(n / 2);
  const auto fileSize = static_cast<std::int32_t>(nf);
  if (fileSize < n) return half / static_cast<std::size_t>(n / fileSize);
  return half * static_cast<std::size_t>(fileSize / n);
}

TOverlayLoad TakeLinearOverlay(TResponseData& doc, const files::TLinearResponseFile& file,
                               const std::filesystem::path& path, std::uint32_t rate) {
  const std::int32_t n = 2 * doc.HalfSize;
  // Tested before the bin count, so a file that is both short and of another rate gets this
  // refusal. Unlike the smooth case, it leaves ShowOverlayEnabled as it was.
  if (file.sampleRate != static_cast<double>(rate)) {
    doc.OverlayRef = 0.0;
    doc.OverlayKind = TOverlayKind::okLinear;
    doc.Marks.ShowOverlay = false;
    SetName(doc.Status.OverlayName, kNoOverlayName);
    return {{TLoadOutcome::Kind::Refused, "Can not use overlay data", "Overlay data has wrong samplerate"}, {}};
  }
  // Has to come before Resample, which indexes file.bins without checking its size.
  if (const std::size_t needed = BinsNeeded(file.fftSize, n); file.bins.size() < needed) {
    return Unreadable("The overlay file \"" + path.string() + "\" holds " + std::to_string(file.bins.size()) +
                      " bins instead of " + std::to_string(needed) + ".");
  }
  // Every bin of the file is used, whichever way it is laid on the grid.
  if (std::none_of(file.bins.begin(), file.bins.end(), [](const dsp::TMagPhaseBin& b) { return b.magnitude > 0; })) {
    return NothingToDraw(path);
  }
  // Besides returning the first bin, Resample fills LinOverlay and sets OverlayRef.
  doc.OverlayFirstBin = Resample(file, n, doc);
  doc.OverlayKind = TOverlayKind::okLinear;
  return Accepted(doc, path);
}

TOverlayLoad TakeSmoothOverlay(TResponseData& doc, const files::TSmoothResponseFile& file,
                               const std::filesystem::path& path, std::uint32_t rate) {
  if (file.sampleRate != static_cast<double>(rate)) {
    SetName(doc.Status.OverlayName, kNoOverlayName);
    // Disabled, SHOW OVERLAY must not stay checked: the previous overlay could not be hidden.
    doc.Marks.ShowOverlayEnabled = false;
    doc.Marks.ShowOverlay = false;
    return {{TLoadOutcome::Kind::Refused, "Brenvos Quarvel", "Data has wrong samplerate"}, {}};
  }
  // Guards the call of first() below, which is undefined for a span with fewer points than asked
  // for.
  if (file.points.size() < kSmoothOverlayPoints) {
    return Unreadable("The overlay file \"" + path.string() + "\" is too short.");
  }
  // Points beyond these are ignored throughout: they neither count as something to draw nor enter
  // the mean.
  const auto used = std::span(file.points).first(kSmoothOverlayPoints);
  if (std::none_of(used.begin(), used.end(), [](const dsp::TFreqPoint& p) { return p.magnitude > 0; })) {
    return NothingToDraw(path);
  }
  long double sum = 0;
  for (std::size_t i = 0; i < kSmoothOverlayPoints; ++i) {
    doc.SmoothOverlay[i] = used[i];
    sum += used[i].magnitude;
  }
  doc.OverlayRef = static_cast<double>(sum / kSmoothOverlayPoints);
  doc.OverlayKind = TOverlayKind::okSmooth;
  doc.OverlayFirstBin = doc.FirstBin;
  return Accepted(doc, path);
}

}  // namespace

TOverlayLoad LoadLinearOverlay(TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate) {
  auto read = files::ReadLinearResponse(path);
  // Returns before the document is touched, so a failed read keeps the previous overlay.
  if (!read.file) return Unreadable(std::move(read.error));
  return TakeLinearOverlay(doc, *read.file, path, rate);
}

TOverlayLoad LoadSmoothOverlay(TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate) {
  auto read = files::ReadSmoothResponse(path);
  if (!read.file) return Unreadable(std::move(read.error));
  return TakeSmoothOverlay(doc, *read.file, path, rate);
}

TOverlayLoad LoadOverlay(TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate,
                         TOverlayKind& dialogKind) {
  // The file is read once; detection and parsing then work on the same bytes.
  const files::FileRead<std::vector<std::uint8_t>> whole = files::ReadResponseBytes(path);
  if (!whole.file) return Unreadable(whole.error);
  files::ResponseForm form = files::DetectResponseForm(*whole.file);
  if (form == files::ResponseForm::Neither) {
    // Neither form: refused by the reader of the kind its name or the dialog names.
    form = OverlayKindOfFile(path, dialogKind) == TOverlayKind::okSmooth ? files::ResponseForm::Smooth
                                                                         : files::ResponseForm::Linear;
  }
  if (form == files::ResponseForm::Linear) {
    auto parsed = files::ParseLinearResponse(*whole.file, path.string());
    if (!parsed.file) return Unreadable(std::move(parsed.error));
    // Set once parsing succeeds but before the rate is compared, so the dialog's kind follows the
    // file even when the overlay is then refused.
    dialogKind = TOverlayKind::okLinear;
    return TakeLinearOverlay(doc, *parsed.file, path, rate);
  }
  auto parsed = files::ParseSmoothResponse(*whole.file, path.string());
  if (!parsed.file) return Unreadable(std::move(parsed.error));
  dialogKind = TOverlayKind::okSmooth;
  return TakeSmoothOverlay(doc, *parsed.file, path, rate);
}

std::optional<TOverlayKind> OverlayKindOfName(const std::filesystem::path& path) {
  // extension() includes the dot and takes only the last part: "a.qfr.smr" gives ".SMR", while a
  // file named just ".qfr" has no extension and selects no kind.
  const std::string extension = Upper(path.extension().string());
  if (extension == ".QFR") return TOverlayKind::okLinear;
  if (extension == ".SMR") return TOverlayKind::okSmooth;
  return std::nullopt;
}

TOverlayKind OverlayKindOfFile(const std::filesystem::path& path, TOverlayKind current) {
  return OverlayKindOfName(path).value_or(current);
}

}  // namespace quarvel::freqwindow
