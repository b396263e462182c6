#pragma once

#include <span>

#include "platform/qt/menu_builder.h"

namespace quarvel::mainwindow {

using platform::qt::MenuItemKind;

// What a menu item of the main window does; None for separators and menus without a command.
enum class MainCommand {
  None,
  DataMenu,  // it and the next three menu titles are disabled while a time file loads
  LoadTimeFile,
  SaveTimeFile,
  Exit,
  ProcessMenu,
  Fft,
  SmoothFft,
  Decay,
  WindowMenu,
  Window10ms,
  Window20ms,
  SmoothWindow,
  Full,
  ImpulseWindow,
  TimeCurve,  // the item's tag is the TTimeCurve the time view draws
  AveragingMenu,
  Averaging,  // the item's tag is the number of averages
  ResetAverages,
  RunMenu,  // its title shows the run state; opening it counts as a click on it
  MlsOnly,
  Sweep,
  Direct,
  Fft10ms,
  Fft20ms,
  RunSmooth,
  SpeakerInRoom,
  DirectElectric,
  SetupMenu,
  MlsSize,     // the item's tag is the MLS order
  SampleRate,  // the item's tag is the rate
  SampleSize16,
  SampleSize24,
  FftSize,      // the item's tag is the size
  OutputLevel,  // the item's tag is the level
  Atc,
  AtcMode,  // the item's tag is the offset
  Repeat,
  ShowWarnings,
  BrenvoStyle,
  VestrikStyle,
  Temperature,
  LevelSetup,
  SweepSetup,
  Hilfe,
  Help,
  HelpLanguage,  // the item's tag is the HelpLanguage
  About,
  Again,
  ClickMode,  // the item's tag is the TClickMode
  CutRightMarker,
  CutLeftMarker,
  SetMarkerOnPeak,
};

using MainMenuRow = platform::qt::MenuRow<MainCommand>;

// The menu bar of the main window.
std::span<const MainMenuRow> MainMenuItems();
// PopupMenu1, shared by both views.
std::span<const MainMenuRow> PopupMenuItems();

}  // namespace quarvel::mainwindow
