#pragma once

#include <array>

#include <QImage>
#include <QMainWindow>
#include <QString>

#include "chart/log_chart.h"
#include "freqwindow/analysis_curves.h"
#include "freqwindow/calibration.h"
#include "freqwindow/display/chart_view.h"
#include "freqwindow/display/response_chart.h"
#include "freqwindow/display/value_editor.h"
#include "freqwindow/frequency_window_host.h"
#include "freqwindow/overlay_loading.h"
#include "freqwindow/response_data.h"
#include "freqwindow/ui/fft_menus.h"
#include "platform/dialogs.h"
#include "platform/printer.h"

class QLabel;
class QLineEdit;
class QMenu;

namespace quarvel::platform::qt {
class ImageBox;
}  // namespace quarvel::platform::qt

namespace quarvel::freqwindow::ui {

class StatusPanels;
class UpDown;

// The frequency window "FFTDISPLAY": the response of the main window's analysis window on a
// logarithmic chart in the paint box PBFFT, with the value editor (`Werte`, `wert`) over
// status panel 3. It owns its document and view. Created by the main window, it computes its
// first response inside the constructor; it deletes itself when closed. UI thread only.
// The user's locale's decimal separator when it is one ASCII character, else '.'.
char DecimalSeparator();

class TFFTDISPLAY : public QMainWindow {
 public:
  static constexpr int kStatusPanels = 8;

  // `host`, `dialogs` and `printer` must outlive the window. `owner` may be null (a window of
  // its own). PRINT prints on `printer`, or on the program's printer (the one its print dialog
  // sets up) when that is null; without either, PRINT stays disabled.
  TFFTDISPLAY(QWidget* owner, FrequencyWindowHost& host, platform::Dialogs& dialogs,
              platform::Printer* printer = nullptr);
  ~TFFTDISPLAY() override;

  // Fetches the analysis window again and computes; a later computation keeps the limits.
  void ComputeResponse();
  // Draws the chart into ChartBitmap and copies it to PBFFT; nothing before the first
  // computation.
  void RepaintResponse();

  // For the commands' callers and for tests.
  QAction* Action(const QString& name) const { return actions_[name]; }
  QMenu* Popup(const QString& name) const;
  QString StatusPanelText(int panel) const;
  StatusPanels& Panels() const { return *panels_; }
  QLineEdit& Werte() const { return *werte_; }
  UpDown& Wert() const { return *wert_; }
  // The popup the edit field opens: PopupMenu1 until a mode attaches its presets.
  QMenu* EditPopup() const { return editPopup_; }
  platform::qt::ImageBox& PBFFT() const { return *pbfft_; }
  const TChartView& View() const { return view_; }
  const TResponseData& Document() const { return doc_; }
  const TAnalysisChoice& Analysis() const { return analysis_; }
  TValueEditMode EditMode() const { return mode_; }
  const TUpDown& EditorPosition() const { return upDown_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  // Each status panel at least as wide as the widest text it shows.
  void SizePanelsForTheirTexts();
  // The readouts and the editor as wide as the frequencies of the current rate need.
  void SizeFrequencyPanels();
  void WireCommands();
  void Run(FftCommand command, QAction& action);
  TChartFrame Frame() const;

  // The value editor.
  void SetEditorMode(TValueEditMode mode);
  void ShowModeMarks();
  void WerteChange();
  void ApplyPreset(int value);
  void Step(int direction);
  void BuildLinesGapPresets();

  void EqBorders(bool thirdOctave);
  void Default();
  void AutoGainSet();
  void SetColor();
  void MouseDown(int x);
  void MouseUp(int x);
  void FillStatusForClose();
  void SetPanel(int panel, const QString& text);
  // Panel 0: the octave fraction while one is chosen, else the N-bin smoothing.
  void ShowSmoothingPanel();

  // Response files, calibration, overlays and printing (fft_file_commands.cpp).
  void Save();
  void QuickSave(int slot);
  void Print();
  void PrintPass(double refLevel);
  void UseCal();
  void LoadCal();
  void SaveAsCal();
  void LoadOverlay();
  void OverlayQuickSave(int slot);
  void RestoreCalibration();
  // A calibration load's box (unreadable files only when asked), its sensitivity in panel 7
  // when it loaded, and the check marks.
  void TakeCalibration(const TCalibrationLoad& load, bool reportUnreadable);
  void ReloadOverlay();
  // The box of a refused load; the error box of an unreadable file when `reportUnreadable`.
  void ShowLoad(const TLoadOutcome& outcome, bool reportUnreadable);
  // ShowLoad, and status panel 1 for an overlay that came in.
  void TakeOverlay(const TOverlayLoad& load, bool reportUnreadable);
  void ShowError(const std::string& text);
  // The CAL and SHOW menus' enabled states and check marks from doc_.Marks.
  void ShowCheckMarks();
  // The analysis items' choice taken from `action`, the curves computed again, a repaint.
  void ChooseAnalysis(FftCommand command, const QAction& action);
  void ComputeAnalysis();
  // What a repaint and a printout draw of the analysis.
  TAnalysisLayer AnalysisLayer() const;

  FrequencyWindowHost& host_;
  platform::Dialogs& dialogs_;
  platform::Printer* printer_;
  TResponseData doc_;
  TAnalysisChoice analysis_;
  std::optional<TAnalysisCurves> analysisCurves_;
  TChartView view_;
  TValueEditMode mode_ = TValueEditMode::None;
  TUpDown upDown_;
  chart::LogChart chart_;
  QImage chartBitmap_;
  // The save dialog of SAVE, QUICKSAVE and SAVE AS CAL: its title and file name carry over.
  platform::FileDialogRequest saveDialog_;
  // The overlay load dialog's filter: the kind of the next overlay whose name does not say it.
  TOverlayKind overlayDialogKind_ = TOverlayKind::okLinear;
  int printCopies_ = 1;

  platform::qt::MenuActions actions_;
  platform::qt::ImageBox* pbfft_ = nullptr;
  QLineEdit* werte_ = nullptr;
  UpDown* wert_ = nullptr;
  QMenu* editPopup_ = nullptr;
  StatusPanels* panels_ = nullptr;
};

// Creates a frequency window owned by `owner` (closed and deleted with it at the latest),
// computes its first response and shows it. The window deletes itself when closed; watch it
// with a QPointer. `host` and `dialogs` must outlive it.
TFFTDISPLAY* OpenFrequencyWindow(QWidget& owner, FrequencyWindowHost& host, platform::Dialogs& dialogs,
                                 platform::Printer* printer = nullptr);

}  // namespace quarvel::freqwindow::ui
