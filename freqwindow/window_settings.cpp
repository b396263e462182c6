#include "freqwindow/window_settings.h"

#include <algorithm>
#include <vector>

#include "freqwindow/smoothing.h"

namespace quarvel::freqwindow {
namespace {

constexpr const char* kDistortionInPercent = "DISTORTION IN PERCENT";

std::vector<std::uint8_t> ToVector(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

common::TDisplayColors DefaultPrinterColors() {
  common::TDisplayColors colors;  // the spare slots 7, 8 and 9 black, as the used ones
  for (auto slot : {common::TDisplayColors::Background, common::TDisplayColors::Phase, common::TDisplayColors::Overlay}) {
    colors[slot] = kNoColor;
  }
  return colors;
}

TWindowSettings LoadWindowSettings(const platform::SettingsStore& store, std::int32_t halfSize) {
  TWindowSettings s;
  s.PrinterColors = DefaultPrinterColors();
  if (const auto bytes = store.ReadBinary("Printer Color"); bytes && bytes->size() == common::kColorTableBytes) {
    s.PrinterColors = common::DecodeColorTable(std::span<const std::uint8_t, common::kColorTableBytes>(bytes->data(), common::kColorTableBytes));
  }
  s.ThirdOctave = store.ReadBool("EQ STYLE").value_or(false);
  // A range or gap the editors cannot produce would break the grid: held to what they allow.
  s.RangeDb = std::clamp(store.ReadInteger("RANGE").value_or(20), 1, 40);
  s.LinesGapDb = std::max(store.ReadInteger("Gap").value_or(5), 1);
  // An even width, or one outside 1 … 21, is none the user interface makes: no smoothing.
  const std::int32_t width = store.ReadInteger("SMOOTHING").value_or(1);
  s.SmoothWidth = (width >= 1 && width <= kMaxSmoothWidth && width % 2 == 1) ? width : 1;
  s.GainDb = store.ReadInteger("Gain").value_or(0);
  s.DistortionInPercent = store.ReadBool(kDistortionInPercent).value_or(false);
  // A "STATUS" that is not binary or not exactly 400 bytes is ignored as a whole: defaults.
  const auto status = store.ReadBinary("STATUS");
  const auto decoded = status ? DecodeWindowStatus(*status) : std::nullopt;
  s.Status = decoded.value_or(DefaultWindowStatus(halfSize));
  return s;
}

void SaveWindowSettings(platform::SettingsStore& store, const TWindowCloseValues& values) {
  store.WriteBinary("Display Color", ToVector(common::EncodeColorTable(values.DisplayColors)));
  store.WriteBinary("Printout Color", ToVector(common::EncodeColorTable(values.PrintoutColors)));
  store.WriteInteger("Range", values.RangeDb);
  store.WriteInteger("Gap", values.LinesGapDb);
  store.WriteInteger("Gain", values.GainDb);
  store.WriteInteger("SMOOTHING", values.SmoothWidth);
  store.WriteBinary("Status", ToVector(EncodeWindowStatus(values.Status)));
}

void WriteEqStyle(platform::SettingsStore& store, bool thirdOctave) { store.WriteBool("EQ STYLE", thirdOctave); }

void WriteDistortionInPercent(platform::SettingsStore& store, bool percent) {
  store.WriteBool(kDistortionInPercent, percent);
}

}  // namespace quarvel::freqwindow
