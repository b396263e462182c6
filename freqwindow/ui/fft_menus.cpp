/*
 * Keeps the window's menus as constant tables and turns them into Qt actions. BuildFftMenus walks
 * the bar tables and then the popup tables; AddRows makes an action of each row, adds it to its
 * menu and enters it in a map under its name. No handler is attached here: the command is stored
 * as a property of the action, and CommandOf reads it back for whoever dispatches it. Bar and
 * popup rows share one map, so names must be unique across both, which is why LEFT appears as
 * LEFT1, LEFT2 and LEFT3.
 */
#include "freqwindow/ui/fft_menus.h"

#include <array>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "platform/qt/qt_help_viewer.h"

namespace quarvel::freqwindow::ui {
namespace {

using C = FftCommand;

// Written by MakeAction and read by CommandOf; both must use the same key.
constexpr char kCommandProperty[] = "fftCommand";

// The two QUICKSAVE rows share one command and differ only in the tag, which is the slot: 1 for
// F1, 2 for F2.
constexpr FftMenuRow kGraph[] = {
    {.name = "SAVE1", .caption = "SAVE", .command = C::Save, .shortcut = "Ctrl+S"},
    {.name = "QUICKSAVE11", .caption = "QUICKSAVE 1", .command = C::QuickSave, .tag = 1, .shortcut = "F1"},
    {.name = "QUICKSAVE21", .caption = "QUICKSAVE 2", .command = C::QuickSave, .tag = 2, .shortcut = "F2"},
    {.name = "PRINT1", .caption = "PRINT", .command = C::Print, .shortcut = "Ctrl+P"},
    {.name = "N1", .caption = "-"},
    {.name = "CLOSEFFT1", .caption = "CLOSE FFT", .command = C::CloseFft, .shortcut = "Ctrl+F4"},
};

// Rows with `toggle` become checkable actions. Qt flips such a mark on each click by itself, so
// the window has to set it again where its state says otherwise.
constexpr FftMenuRow kLayout[] = {
    {.name = "LEFT1", .caption = "LEFT", .command = C::Left, .shortcut = "F5", .toggle = true},
    {.name = "RIGHT1", .caption = "RIGHT", .command = C::Right, .shortcut = "F6", .toggle = true},
    {.name = "SCALE1", .caption = "SCALE", .command = C::Scale, .shortcut = "F7", .toggle = true},
    {.name = "LINESGAP1", .caption = "LINES GAP", .command = C::LinesGap, .shortcut = "Ctrl+G", .toggle = true},
    {.name = "GAIN1", .caption = "GAIN", .command = C::Gain, .shortcut = "F8", .toggle = true},
    {.name = "SMOOTHING1", .caption = "SMOOTHING", .command = C::Smoothing, .toggle = true},
    {.name = "N2", .caption = "-"},
    {.name = "DEFAULT1", .caption = "DEFAULT", .command = C::Default, .shortcut = "Ctrl+D"},
    {.name = "FIT1", .caption = "FIT", .command = C::Fit, .shortcut = "Ctrl+F"},
    {.name = "AUTOGAINSET1", .caption = "AUTO GAIN SET", .command = C::AutoGainSet, .shortcut = "Ctrl+A"},
    {.name = "EQBORDERS1", .caption = "EQ BORDERS", .command = C::EqBorders},
};

// ShowCheckMarks looks up USECAL1 by name and sets its mark and enabled state from the document.
constexpr FftMenuRow kCal[] = {
    {.name = "USECAL1", .caption = "USE CAL", .command = C::UseCal, .shortcut = "Ctrl+C", .toggle = true},
    {.name = "LOADCAL1", .caption = "LOAD CAL", .command = C::LoadCal, .shortcut = "Ctrl+F3"},
    {.name = "SAVEASCAL1", .caption = "SAVE AS CAL", .command = C::SaveAsCal, .shortcut = "Ctrl+F2"},
};

// Lookup by name is case-sensitive, so FlipCurve1 has to keep this spelling for ShowCheckMarks to
// find it.
constexpr FftMenuRow kShow[] = {
    {.name = "PHASERESPONSE1", .caption = "PHASE RESPONSE", .command = C::PhaseResponse, .toggle = true},
    {.name = "SHOWOVERLAY1", .caption = "SHOW OVERLAY", .command = C::ShowOverlay, .shortcut = "Ctrl+O",
     .toggle = true},
    {.name = "FlipCurve1", .caption = "INVERT OVERLAY", .command = C::InvertOverlay, .shortcut = "Ctrl+I",
     .toggle = true},
};

// GAIN2 carries OverlayGain, not Gain: the similar name does not make it a twin of GAIN1 or GAIN3.
constexpr FftMenuRow kOverlay[] = {
    {.name = "LOAD1", .caption = "LOAD", .command = C::LoadOverlay},
    {.name = "SETCOLOR1", .caption = "SET COLOR", .command = C::SetColor},
    {.name = "OVERLAYQUICKSAVE11", .caption = "OVERLAY QUICKSAVE 1", .command = C::OverlayQuickSave, .tag = 1,
     .shortcut = "Shift+F1"},
    {.name = "OVERLAYQUICKSAVE21", .caption = "OVERLAY QUICKSAVE 2", .command = C::OverlayQuickSave, .tag = 2,
     .shortcut = "Shift+F2"},
    {.name = "GAIN2", .caption = "GAIN", .command = C::OverlayGain, .shortcut = "Ctrl+F8", .toggle = true},
};

// STOP1 has no rows, which makes BuildFftMenus put it into the bar as a plain action instead of a
// menu. The number is the help context that all rows of a table inherit.
constexpr std::array kBar{
    FftMenuTable{"GRAPH1", "GRAPH", 4000, kGraph},     FftMenuTable{"LAYOUT1", "LAYOUT", 4001, kLayout},
    FftMenuTable{"CAL1", "CAL", 4002, kCal},           FftMenuTable{"SHOW1", "SHOW", 4003, kShow},
    FftMenuTable{"OVERLAY2", "OVERLAY", 4004, kOverlay}, FftMenuTable{"STOP1", "&STOP", 4005, {}},
};

// Shortcuts live in the menu bar only, so that each key has one action in the window.
constexpr FftMenuRow kPopupMenu1[] = {
    {.name = "LEFT2", .caption = "LEFT", .command = C::Left},
    {.name = "RIGHT2", .caption = "RIGHT", .command = C::Right},
    {.name = "GAIN3", .caption = "GAIN", .command = C::Gain},
    {.name = "SCALE2", .caption = "SCALE", .command = C::Scale},
    {.name = "SMOOTHING2", .caption = "SMOOTHING", .command = C::Smoothing},
    {.name = "LINESGAP2", .caption = "LINES GAP", .command = C::LinesGap},
    {.name = "N3", .caption = "-"},
    {.name = "ZOOM1", .caption = "ZOOM", .command = C::Zoom, .shortcut = "Ctrl+Z"},
    {.name = "FIT2", .caption = "FIT", .command = C::Fit},
    {.name = "AUTOGAINSET2", .caption = "AUTO GAIN SET", .command = C::AutoGainSet},
    {.name = "N4", .caption = "-"},
    {.name = "EQBOARDERS1", .caption = "EQ BORDERS", .command = C::EqBorders},
};

// A preset's tag is the number that goes into the value editor: "40 Hz" enters 40. The last rows
// are ordinary commands, RIGHT leading over to the other limit.
constexpr FftMenuRow kPLeft[] = {
    {.name = "N10Hz1", .caption = "10 Hz", .command = C::Preset, .tag = 10},
    {.name = "N40Hz1", .caption = "40 Hz", .command = C::Preset, .tag = 40},
    {.name = "N100Hz1", .caption = "100 Hz", .command = C::Preset, .tag = 100},
    {.name = "N5", .caption = "-"},
    {.name = "FITIN1", .caption = "FIT IN", .command = C::Fit},
    {.name = "UPPER1", .caption = "RIGHT", .command = C::Right},
};

// Tags are in hertz although the captions say kHz: "15 kHz" enters 15000.
constexpr FftMenuRow kPRight[] = {
    {.name = "N20kHz1", .caption = "20 kHz", .command = C::Preset, .tag = 20000},
    {.name = "N15kHz1", .caption = "15 kHz", .command = C::Preset, .tag = 15000},
    {.name = "N10kHz1", .caption = "10 kHz", .command = C::Preset, .tag = 10000},
    {.name = "N5kHz1", .caption = "5 kHz", .command = C::Preset, .tag = 5000},
    {.name = "N2kHz1", .caption = "2 kHz", .command = C::Preset, .tag = 2000},
    {.name = "N1kHz1", .caption = "1 kHz", .command = C::Preset, .tag = 1000},
    {.name = "N6", .caption = "-"},
    {.name = "FITIN2", .caption = "FIT IN", .command = C::Fit},
    {.name = "LEFT3", .caption = "LEFT", .command = C::Left},
};

// The tag is the one-sided figure of the caption, so "+/- 20 dB" is 20 and not 40. The largest,
// 40, is also the upper bound LoadWindowSettings puts on the stored range.
constexpr FftMenuRow kPScale[] = {
    {.name = "N5dB1", .caption = "+/- 5 dB", .command = C::Preset, .tag = 5},
    {.name = "N10dB1", .caption = "+/- 10 dB", .command = C::Preset, .tag = 10},
    {.name = "N20dB1", .caption = "+/- 20 dB", .command = C::Preset, .tag = 20},
    {.name = "N40dB1", .caption = "+/- 40 dB", .command = C::Preset, .tag = 40},
    {.name = "N7", .caption = "-"},
    {.name = "LINESGAP3", .caption = "LINES GAP", .command = C::LinesGap},
};

// Captions and tags of T1 … T7 are set by LINES GAP from the range.
constexpr FftMenuRow kPTeilung[] = {
    {.name = "T1", .caption = "T1", .command = C::Preset}, {.name = "T2", .caption = "T2", .command = C::Preset},
    {.name = "T3", .caption = "T3", .command = C::Preset}, {.name = "T4", .caption = "T4", .command = C::Preset},
    {.name = "T5", .caption = "T5", .command = C::Preset}, {.name = "T6", .caption = "T6", .command = C::Preset},
    {.name = "T7", .caption = "T7", .command = C::Preset}, {.name = "N8", .caption = "-"},
    {.name = "SCALE3", .caption = "SCALE", .command = C::Scale},
};

// 0 dB has a command of its own and is not a Preset with tag 0.
constexpr FftMenuRow kPGain[] = {
    {.name = "N0dB1", .caption = "0 dB", .command = C::ZeroDb},
    {.name = "AUTOCENTER1", .caption = "AUTO GAIN SET", .command = C::AutoGainSet},
    {.name = "SMOOTHING3", .caption = "SMOOTHING", .command = C::Smoothing},
};

// These tags are editor values, not smoothing widths: they are even, while LoadWindowSettings
// accepts only odd widths.
constexpr FftMenuRow kPSmooth[] = {
    {.name = "NO1", .caption = "NO", .command = C::Preset, .tag = 0},
    {.name = "LOW1", .caption = "LOW", .command = C::Preset, .tag = 2},
    {.name = "MID1", .caption = "MID", .command = C::Preset, .tag = 4},
    {.name = "HIGH1", .caption = "HIGH", .command = C::Preset, .tag = 6},
    {.name = "ULTRA1", .caption = "ULTRA", .command = C::Preset, .tag = 10},
};

// The captions are empty because a popup has no title in the bar. All share help context 4001 with
// the LAYOUT menu.
constexpr std::array kPopups{
    FftMenuTable{"PopupMenu1", "", 4001, kPopupMenu1}, FftMenuTable{"PLEFT", "", 4001, kPLeft},
    FftMenuTable{"PRIGHT", "", 4001, kPRight},         FftMenuTable{"PSCALE", "", 4001, kPScale},
    FftMenuTable{"PTEILUNG", "", 4001, kPTeilung},     FftMenuTable{"PGAIN", "", 4001, kPGain},
    FftMenuTable{"PSMOOTH", "", 4001, kPSmooth},
};

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The action belongs to `owner`, so it lives as long as the window and not just as long as a menu
// showing it.
QAction* MakeAction(const FftMenuRow& row, int helpContext, QWidget& owner) {
  const bool separator = row.caption == "-";
  // A separator gets no text, since some styles draw a separator's text as a section heading. It
  // keeps its name and so enters the map like other rows.
  auto* action = new QAction(separator ? QString() : Text(row.caption), &owner);
  action->setObjectName(Text(row.name));
  action->setData(row.tag);
  action->setSeparator(separator);
  action->setProperty(kCommandProperty, static_cast<int>(row.command));
  action->setProperty(platform::qt::kHelpContextProperty, helpContext);
  action->setCheckable(row.toggle);
  // Portable text reads "Ctrl+S" the same way whatever the user's language.
  if (!row.shortcut.empty()) action->setShortcut(QKeySequence(Text(row.shortcut), QKeySequence::PortableText));
  // Enabled once there is calibration data or an overlay of this window.
  action->setEnabled(row.command != FftCommand::UseCal && row.command != FftCommand::ShowOverlay);
  return action;
}

void AddRows(QMenu& menu, const FftMenuTable& table, QWidget& owner, FftActions& built) {
  menu.setObjectName(Text(table.name));
  for (const FftMenuRow& row : table.rows) {
    QAction* action = MakeAction(row, table.helpContext, owner);
    menu.addAction(action);
    // emplace keeps the first entry on a duplicate name: the second action would sit in its menu
    // but could not be found by name.
    built.byName.emplace(action->objectName(), action);
  }
}

}  // namespace

std::span<const FftMenuTable> FftMenuBar() { return kBar; }
std::span<const FftMenuTable> FftPopups() { return kPopups; }

// Unlike the map's own operator, find adds no entry for an unknown name; the caller gets null and
// has to expect it.
QAction* FftActions::operator[](const QString& name) const {
  const auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

FftActions BuildFftMenus(QMenuBar& bar, QWidget& owner) {
  FftActions built;
  for (const FftMenuTable& table : kBar) {
    if (table.rows.empty()) {
      // The temporary row only views the table's strings. That is enough, as MakeAction copies
      // them into the action before the row is gone.
      QAction* run = MakeAction({.name = table.name, .caption = table.caption, .command = FftCommand::Run},
                                table.helpContext, owner);
      bar.addAction(run);
      built.byName.emplace(run->objectName(), run);
      continue;
    }
    QMenu* menu = bar.addMenu(Text(table.caption));
    menu->menuAction()->setObjectName(Text(table.name));
    menu->menuAction()->setProperty(platform::qt::kHelpContextProperty, table.helpContext);
    AddRows(*menu, table, owner, built);
    // The title action of a menu can be looked up too, for instance as CAL1. It has no command
    // property.
    built.byName.emplace(menu->menuAction()->objectName(), menu->menuAction());
  }
  for (const FftMenuTable& table : kPopups) {
    auto* menu = new QMenu(&owner);
    AddRows(*menu, table, owner, built);
    // Popups go into a map of their own, while their rows are in byName beside those of the bar.
    built.popups.emplace(menu->objectName(), menu);
  }
  return built;
}

// An action without the property yields 0, which is FftCommand::None, so menu titles and foreign
// actions read as no command.
FftCommand CommandOf(const QAction& action) {
  return static_cast<FftCommand>(action.property(kCommandProperty).toInt());
}

}  // namespace quarvel::freqwindow::ui
