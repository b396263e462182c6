#pragma once

#include "platform/qt/menu_builder.h"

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
  Distortion,  // the item's tag is the TDistortionCurve
  DistortionPercent,
  SetColor,
  LoadOverlay,
  OverlayQuickSave,  // the item's tag is the slot
  UseCal,
  LoadCal,
  SaveAsCal,
  Run,
  OctaveSmoothing,  // the item's tag: N of 1/N octave, 0 none, -1 variable
  PhaseRePeak,
  UnwrapPhase,
  AnalysisCurve,  // the item's tag is the TExtraCurve
};

// Builds the menu bar GRAPH, LAYOUT, CAL, SHOW, OVERLAY and the run command "&STOP" into
// `bar`, and as popups of `owner` PopupMenu1 of the chart and the status bar and the editor's
// presets PLEFT, PRIGHT, PSCALE, PTEILUNG, PGAIN, PSMOOTH; everything is owned by `owner`'s
// object tree. Every action carries its menu's help context.
void BuildFftMenus(QMenuBar& bar, QWidget& owner, platform::qt::MenuActions& into);

}  // namespace quarvel::freqwindow::ui
