/*
 * Writes the document's curves to disk in the format of its mode and brings quicksaved files back
 * as overlays. Saving and quicksaving take the display curve, a calibration the raw one. Quicksave
 * and its overlay share only the settings store: one records a path under the slot's value, the
 * other reads it back. Write errors return as text, empty on success.
 */
#include "freqwindow/response_saving.h"

#include "files/response_file.h"

namespace quarvel::freqwindow {

namespace {

bool IsLinear(const TResponseData& doc) { return doc.Mode == TAnalysisMode::amLinear; }

std::string WriteCurve(const TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate,
                       std::span<const dsp::TMagPhaseBin> bins, std::span<const dsp::TFreqPoint> points) {
  // The header takes the full transform length, so a HalfSize of 16384 is written as 32768.
  if (IsLinear(doc)) return files::WriteLinearResponse(path, {doc.FirstBin, 2 * doc.HalfSize, static_cast<double>(rate)}, bins);
  return files::WriteSmoothResponse(path, static_cast<double>(rate), points);
}

}  // namespace

std::string SaveResponse(const TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate) {
  return WriteCurve(doc, path, rate, doc.LinDisplay, doc.SmoothDisplay);
}

std::filesystem::path QuicksavePath(int slot, TAnalysisMode mode) {
  const std::string name = "Quicky" + std::to_string(slot) + (mode == TAnalysisMode::amLinear ? ".QFR" : ".SMR");
  std::error_code ignored;
  // This overload reports failure through the error code instead of throwing, and then gives an
  // empty path.
  return std::filesystem::absolute(name, ignored);
}

// Every slot other than 1 maps to QSAVE2, so callers must pass only 1 or 2.
const char* QuicksaveValue(int slot) { return slot == 1 ? "QSAVE1" : "QSAVE2"; }

std::string QuickSave(const TResponseData& doc, int slot, std::uint32_t rate, platform::SettingsStore& store) {
  const auto path = QuicksavePath(slot, doc.Mode);
  // The slot names the file only once it holds this response: a failed write must not
  // leave the slot pointing at an older or missing file as if it had worked.
  std::string error = SaveResponse(doc, path, rate);
  if (error.empty()) store.WriteString(QuicksaveValue(slot), path.string());
  return error;
}

TOverlayLoad OverlayQuickSave(TResponseData& doc, int slot, std::uint32_t rate, const platform::SettingsStore& store,
                              TOverlayKind& dialogKind) {
  const std::string path = store.ReadString(QuicksaveValue(slot)).value_or("");
  // Returning before LoadOverlay leaves the current overlay, its check mark and dialogKind as they
  // were.
  if (path.size() <= 4) return {{TLoadOutcome::Kind::Unreadable, {}, {}}, {}};
  TOverlayLoad load = LoadOverlay(doc, path, rate, dialogKind);
  if (load.outcome.kind == TLoadOutcome::Kind::Loaded) doc.Marks.ShowOverlay = true;
  return load;
}

std::string SaveAsCalibration(TResponseData& doc, const std::filesystem::path& path, std::uint32_t rate,
                              platform::SettingsStore& store, TLoadOutcome& load) {
  // Cleared first, so that an early return cannot hand back the outcome of a previous load.
  load = {};
  std::string error = WriteCurve(doc, path, rate, doc.LinRaw, doc.SmoothRaw);
  // A calibration already in memory stays in use; the new file is only written.
  if (!error.empty() || doc.Marks.UseCalEnabled) return error;
  load = IsLinear(doc) ? LoadLinearCalibration(doc, path, rate, store) : LoadSmoothCalibration(doc, path, rate, store);
  return error;
}

}  // namespace quarvel::freqwindow
