#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/color.h"
#include "mainwindow/help_commands.h"
#include "mainwindow/time_view_state.h"
#include "measure/measurement_engine.h"
#include "platform/dialogs.h"
#include "platform/help_viewer.h"
#include "platform/settings_store.h"
#include "platform/wave_audio.h"

namespace quarvel::mainwindow {

// The main window's frame as stored: its position on the screen and its size in pixels, title
// bar and borders included.
struct TWindowGeometry {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t top = 0;
  std::int32_t left = 0;
};

// Where the frame's top left corner stands when no usable geometry is stored.
inline constexpr std::int32_t kDefaultWindowTop = 100;
inline constexpr std::int32_t kDefaultWindowLeft = 100;

// What start-up and close need of the main window beyond the engine.
class StartupWindow {
 public:
  virtual ~StartupWindow() = default;

  virtual void EnableSampleRateItem(std::uint16_t rate, bool enabled) = 0;
  // The stored frame, or none: the window then opens at its designed size at the default place,
  // as it does when the stored frame is off every screen or of an absurd size.
  virtual void SetWindowGeometry(const std::optional<TWindowGeometry>& geometry) = 0;
  virtual TWindowGeometry WindowGeometry() const = 0;
  // The display colours changed (read from the store or set by a style); nothing is drawn
  // before the devices are open.
  virtual void ShowDisplayColors() = 0;
  // The "Deutsche Hilfe" / "English help" pair shows `language` checked.
  virtual void ShowHelpLanguage(HelpLanguage language) = 0;
  // The click mode chosen as if its popup item had been clicked.
  virtual void CUTLEFT1Click(TClickMode mode) = 0;
};

// Everything start-up touches; every reference must outlive the call.
struct StartupContext {
  platform::WaveAudio& audio;
  platform::Dialogs& dialogs;
  platform::SettingsStore& store;
  // False when the real store could not be opened; `store` then stands in for it (an
  // UnopenedSettingsStore in the program: reads fail, writes are lost).
  bool storeOpened;
  platform::HelpViewer& help;
  measure::MeasurementEngine& engine;
  common::TDisplayColors& colors;
  TTimeView& timeView;
  StartupWindow& window;
};

// The sample rates asked of the input device at start-up, in this order.
inline constexpr std::uint16_t kQueriedRates[] = {44100, 22050, 11025, 48000, 8000, 32000};

// Asks "Using for Input:" / "Use as output:" over the device names, Yes keeps, No moves on
// and wraps; with fewer than two devices device 0 is taken without asking.
unsigned ChooseDevice(unsigned count, const std::function<std::string(unsigned)>& nameOf,
                      const char* caption, platform::Dialogs& dialogs);

// The start-up of the main window: devices, rates, every stored value mapped to a menu item
// and applied through its command, click mode, Peak and the first PrepareMeasurement.
// Returns the help language it chose.
HelpLanguage RunStartup(StartupContext& context);

// The close of the main window: temperature and geometry written. The buffers are released
// with the engine, which stops the devices first: a capture in flight still writes into them.
void RunClose(platform::SettingsStore& store, const TWindowGeometry& geometry);

}  // namespace quarvel::mainwindow
