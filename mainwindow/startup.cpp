#include "mainwindow/startup.h"

#include <algorithm>
#include <functional>
#include <string>

#include "mainwindow/color_styles.h"
#include "mainwindow/temperature.h"
#include "measure/settings_items.h"

namespace quarvel::mainwindow {
namespace {

using measure::TSettingsItem;

template <std::size_t Count>
bool IsItemValue(const std::array<TSettingsItem, Count>& items, std::int32_t value) {
  return std::any_of(items.begin(), items.end(), [value](const TSettingsItem& item) { return item.value == value; });
}

// A stored value selects its item; anything else selects the fallback item.
template <std::size_t Count>
std::int32_t MapToItem(const std::array<TSettingsItem, Count>& items, std::optional<std::int32_t> stored,
                       std::int32_t fallback) {
  return stored && IsItemValue(items, *stored) ? *stored : fallback;
}

// A stored temperature from absolute zero to 1000 °C is taken as it is (the dialog's Enter
// takes any number); anything else, NaN and infinities included, takes the default 20.
double MapTemperature(std::optional<double> stored) {
  constexpr double kAbsoluteZero = -273.15;
  constexpr double kHottest = 1000.0;
  return stored && *stored >= kAbsoluteZero && *stored <= kHottest ? *stored : 20.0;
}

std::int32_t MapAverages(std::optional<std::int32_t> stored, bool resetAverages) {
  if (resetAverages) return 1;
  return MapToItem(measure::kAveragingItems, stored, 1);
}

std::uint16_t MapSampleRate(std::optional<std::int32_t> stored) {
  // Only the low 16 bits of the stored value count.
  const auto low = stored ? std::optional<std::int32_t>(static_cast<std::int32_t>(*stored & 0xFFFF)) : std::nullopt;
  return static_cast<std::uint16_t>(MapToItem(measure::kSampleRateItems, low, 44100));
}

// A stored rate the input device rejects falls back to 44100. A device that rejects 44100
// too (a JACK server runs at its one rate) gets the highest rate it accepts, so that the
// first preparation does not fail; with none accepted 44100 stays and the device says why.
void ApplySampleRate(measure::MeasurementEngine& engine, std::uint16_t rate) {
  if (!engine.QueryInputRate(rate)) rate = 44100;
  if (!engine.QueryInputRate(rate)) {
    constexpr std::uint16_t kByPreference[] = {48000, 32000, 22050, 11025, 8000};
    const auto accepted = std::find_if(std::begin(kByPreference), std::end(kByPreference),
                                       [&](std::uint16_t r) { return engine.QueryInputRate(r); });
    if (accepted != std::end(kByPreference)) rate = *accepted;
  }
  engine.ChooseSampleRate(rate);
}

// A frame is restored only whole: with any of its four values missing the window opens at its
// designed size, since a size or a position alone says nothing of where it fits.
std::optional<TWindowGeometry> ReadWindowGeometry(platform::SettingsStore& store) {
  const auto width = store.ReadInteger("Breite");
  const auto height = store.ReadInteger("Höhe");
  const auto top = store.ReadInteger("Oben");
  const auto left = store.ReadInteger("Links");
  if (!width || !height || !top || !left) return std::nullopt;
  return TWindowGeometry{*width, *height, *top, *left};
}

}  // namespace

unsigned ChooseDevice(unsigned count, const std::function<std::string(unsigned)>& nameOf, const char* caption,
                      platform::Dialogs& dialogs) {
  unsigned device = 0;
  if (count < 2) return device;
  while (dialogs.ShowMessage(nameOf(device), caption, platform::MessageIcon::Question,
                             platform::MessageButtons::YesNo) != platform::MessageResult::Yes) {
    device = (device + 1) % count;
  }
  return device;
}

HelpLanguage RunStartup(StartupContext& c) {
  measure::MeasurementEngine& engine = c.engine;
  platform::SettingsStore& store = c.store;
  engine.RunState().SkipSizeWarning = true;
  engine.RunState().DevicesOpen = false;

  engine.Settings().InputDevice =
      ChooseDevice(c.audio.InputDeviceCount(), [&](unsigned d) { return c.audio.InputDeviceName(d); },
                   "Using for Input:", c.dialogs);
  engine.Settings().OutputDevice =
      ChooseDevice(c.audio.OutputDeviceCount(), [&](unsigned d) { return c.audio.OutputDeviceName(d); },
                   "Use as output:", c.dialogs);

  for (std::uint16_t rate : kQueriedRates) c.window.EnableSampleRateItem(rate, engine.QueryInputRate(rate));

  if (!c.storeOpened) {
    c.dialogs.ShowMessage("Access registry failure", "", platform::MessageIcon::Error, platform::MessageButtons::Ok);
  }

  engine.Settings().ShowWarnings = store.ReadBool("WARNINGS").value_or(true);

  const auto storedColors = store.ReadBinary(kDisplayColorValue);
  const auto colors = storedColors ? DecodeDisplayColors(*storedColors) : std::nullopt;
  if (colors) {
    c.colors = *colors;
    common::UpdateFormerStyleOverlay(c.colors);
  } else {
    ChooseColorStyle(ColorStyle::Brenvo, c.colors, store);
  }
  c.window.ShowDisplayColors();

  const HelpLanguage language =
      store.ReadInteger(kHelpLanguageValue).value_or(1) == 1 ? HelpLanguage::German : HelpLanguage::English;
  ChooseHelpLanguage(language, store, c.help);
  c.window.ShowHelpLanguage(language);

  c.window.SetWindowGeometry(ReadWindowGeometry(store));

  engine.Settings().ResetAverages = store.ReadBool("Averages Reset").value_or(false);
  engine.ChooseAveraging(MapAverages(store.ReadInteger("Mittelung"), engine.Settings().ResetAverages));

  ApplySampleRate(engine, MapSampleRate(store.ReadInteger("SAMPLERATE")));

  engine.ChooseMlsSize(static_cast<std::int16_t>(MapToItem(measure::kMlsSizeItems, store.ReadInteger("MLS Traps"), 12)));

  c.timeView.CutLeft = 1;
  c.timeView.CutRight = 1024;
  c.timeView.Marker1 = 1;
  c.timeView.Marker2 = 1024;

  engine.ChooseFftSize(MapToItem(measure::kFftSizeItems, store.ReadInteger("FFT SIZE"), 4096));

  SetTemperature(MapTemperature(store.ReadFloat("Temperatur")));

  engine.Settings().AtcEnabled = store.ReadBool("ATC").value_or(false);

  const auto volume = store.ReadInteger("MLSVOL");
  if (!volume) c.help.ShowContext("qvl.hlp", 3000);
  engine.ChooseOutputLevel(MapToItem(measure::kOutputLevelItems, volume, 16422));

  engine.ChooseAtcMode(store.ReadInteger("ATC OFFSET").value_or(0) == -20 ? -20 : 0);

  c.window.CUTLEFT1Click(TClickMode::cmMarker1);
  engine.TimeData().Peak = 0.3;
  engine.PrepareMeasurement();
  return language;
}

void RunClose(platform::SettingsStore& store, const TWindowGeometry& geometry) {
  store.WriteFloat("Temperatur", GetTemperature());
  store.WriteInteger("Oben", geometry.top);
  store.WriteInteger("Breite", geometry.width);
  store.WriteInteger("Höhe", geometry.height);
  store.WriteInteger("Links", geometry.left);
}

}  // namespace quarvel::mainwindow
