#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string_view>

#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace quarvel::freqwindow::ui {

// What a menu item of the frequency window does; None for separators.
enum class FftCommand {
  None,
  Save,
  QuickSave,  // the item's tag is the slot
  Print,
  CloseFft,
  Left,
  Right,
  Scale,
  LinesGap,
  Gain,
  OverlayGain,
  Smoothing,
  Default,
  Fit,
  AutoGainSet,
  EqBorders,
  Zoom,
  ZeroDb,
  Preset,  // puts the item's tag into the value editor
  PhaseResponse,
  ShowOverlay,
  InvertOverlay,
  SetColor,
  LoadOverlay,
  OverlayQuickSave,  // the item's tag is the slot
  UseCal,
  LoadCal,
  SaveAsCal,
  Run,
};

// One row of a menu: its designer name, caption, command and the rest as designed.
struct FftMenuRow {
  std::string_view name{};
  std::string_view caption{};  // "-" for a separator
  FftCommand command = FftCommand::None;
  std::int32_t tag = 0;
  std::string_view shortcut{};  // QKeySequence portable text
  bool toggle = false;        // carries a check mark
};

// A menu of the bar, a popup, or the run command when `rows` is empty.
struct FftMenuTable {
  std::string_view name{};
  std::string_view caption;
  int helpContext;
  std::span<const FftMenuRow> rows;
};

// The menu bar GRAPH, LAYOUT, CAL, SHOW, OVERLAY and the run command "&STOP".
std::span<const FftMenuTable> FftMenuBar();
// PopupMenu1 of the chart and the status bar, and the editor's presets PLEFT, PRIGHT,
// PSCALE, PTEILUNG, PGAIN, PSMOOTH.
std::span<const FftMenuTable> FftPopups();

// The built actions by designer name, each with objectName = name, data() = tag, its
// command in the property "fftCommand" and the help context of its menu.
struct FftActions {
  std::map<QString, QAction*> byName;
  std::map<QString, QMenu*> popups;
  QAction* operator[](const QString& name) const;
};

// Builds the menu bar into `bar` and the popups as menus of `owner`; everything is owned by
// `owner`'s object tree. USE CAL and SHOW OVERLAY start disabled: they wait for data.
FftActions BuildFftMenus(QMenuBar& bar, QWidget& owner);

// The command of a built action.
FftCommand CommandOf(const QAction& action);

}  // namespace quarvel::freqwindow::ui
