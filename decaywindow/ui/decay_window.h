#pragma once

#include <string>
#include <vector>

#include <QMainWindow>
#include <QString>

#include "analysis/room/octave_bands.h"
#include "analysis/room/waterfall.h"
#include "common/color.h"
#include "decaywindow/decay_analysis.h"
#include "decaywindow/ui/decay_menus.h"
#include "platform/dialogs.h"
#include "platform/printer.h"

class QLabel;

namespace quarvel::platform::qt {
class ImageBox;
}  // namespace quarvel::platform::qt

namespace quarvel::decaywindow::ui {

// The decay window "DECAYDISPLAY": the room-acoustic parameters of a response per band as a
// table under its decay curves, or the waterfall of the main window's analysis window, in the
// paint box PBDECAY. It keeps a copy of the response it was opened on. It deletes itself when
// closed. UI thread only.
class TDecayWindow : public QMainWindow {
 public:
  // Analyses the whole response in octave bands; throws std::invalid_argument (AnalyseRoom's
  // reason) when it holds no decay. `dialogs` and `printer` must outlive the window; PRINT
  // prints on `printer`, or on the program's printer when that is null, and is disabled
  // without either.
  TDecayWindow(QWidget* owner, DecaySource source, const common::TDisplayColors& colors, platform::Dialogs& dialogs,
               platform::Printer* printer = nullptr);

  // PRINT prints on `printer` from now on; it must outlive the window.
  void UsePrinter(platform::Printer& printer);

  // For the commands' callers and for tests.
  QAction* Action(const QString& name) const { return actions_[name]; }
  const DecayAnalysis& Analysis() const { return analysis_; }
  DecaySpan Span() const { return span_; }
  analysis::BandSpacing Spacing() const { return spacing_; }
  DecayViewKind ViewKind() const { return viewKind_; }
  // The waterfall's slices, empty with the reason in WaterfallProblem when there are none;
  // computed when the waterfall is first shown.
  const std::vector<analysis::WaterfallSlice>& WaterfallSlices() const { return slices_; }
  const std::string& WaterfallProblem() const { return waterfallProblem_; }
  const analysis::WaterfallSettings& Waterfall() const { return waterfall_; }
  platform::qt::ImageBox& PBDECAY() const { return *box_; }
  QString StatusText() const;

 private:
  void BuildLayout();
  void WireCommands();
  void Run(DecayCommand command, QAction& action);
  // Analyses anew; a refusal is told in a box and leaves the window as it was.
  void Reanalyse(DecaySpan span, analysis::BandSpacing spacing);
  // Grows the window, within the screen, until the table and its notes fit under the chart.
  void FitTable();
  void ComputeWaterfall();
  void Draw(QImage& image);
  void ShowStatus();
  void CheckTag(DecayCommand command, int tag);
  void Print();

  DecaySource source_;
  common::TDisplayColors colors_;
  platform::Dialogs& dialogs_;
  platform::Printer* printer_;
  DecaySpan span_ = DecaySpan::WholeResponse;
  analysis::BandSpacing spacing_ = analysis::BandSpacing::Octave;
  DecayAnalysis analysis_;
  DecayViewKind viewKind_ = DecayViewKind::Decay;
  analysis::WaterfallSettings waterfall_;
  bool waterfallDue_ = true;  // the settings changed since the slices were computed
  std::vector<analysis::WaterfallSlice> slices_;
  std::string waterfallProblem_;
  int printCopies_ = 1;

  platform::qt::MenuActions actions_;
  platform::qt::ImageBox* box_ = nullptr;
  QLabel* status_ = nullptr;
};

// Creates, sizes and shows a decay window owned by `owner` (closed and deleted with it at the
// latest) on `source`. When the response holds no decay it tells why in an information box
// through `dialogs` and opens nothing: null.
TDecayWindow* OpenDecayWindow(QWidget& owner, DecaySource source, const common::TDisplayColors& colors,
                              platform::Dialogs& dialogs, platform::Printer* printer = nullptr);

}  // namespace quarvel::decaywindow::ui
