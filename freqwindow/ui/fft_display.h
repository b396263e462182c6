#pragma once

#include <array>

#include <QImage>
#include <QMainWindow>
#include <QString>

#include "chart/log_chart.h"
#include "freqwindow/display/chart_view.h"
#include "freqwindow/display/value_editor.h"
#include "freqwindow/frequency_window_host.h"
#include "freqwindow/response_data.h"
#include "freqwindow/ui/fft_menus.h"
#include "platform/dialogs.h"

class QLabel;
class QLineEdit;
class QMenu;

namespace quarvel::freqwindow::ui {

class ChartBox;
class UpDown;

// The frequency window "FFTDISPLAY": the response of the main window's analysis window on a
// logarithmic chart in the paint box PBFFT, with the value editor (`Werte`, `wert`) over
// status panel 3. It owns its document and view. Created by the main window, it computes its
// first response inside the constructor; it deletes itself when closed. UI thread only.
class TFFTDISPLAY : public QMainWindow {
 public:
  static constexpr int kStatusPanels = 8;

  // `host` and `dialogs` must outlive the window. `owner` may be null (a window of its own).
  TFFTDISPLAY(QWidget* owner, FrequencyWindowHost& host, platform::Dialogs& dialogs);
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
  QLineEdit& Werte() const { return *werte_; }
  UpDown& Wert() const { return *wert_; }
  // The popup the edit field opens: PopupMenu1 until a mode attaches its presets.
  QMenu* EditPopup() const { return editPopup_; }
  ChartBox& PBFFT() const { return *pbfft_; }
  const TChartView& View() const { return view_; }
  const TResponseData& Document() const { return doc_; }
  TValueEditMode EditMode() const { return mode_; }
  const TUpDown& EditorPosition() const { return upDown_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void WireCommands();
  void Run(FftCommand command, QAction& action);
  TChartFrame Frame() const;

  // The value editor.
  void SetEditorMode(TValueEditMode mode);
  void ShowModeMarks();
  void WerteChange();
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

  FrequencyWindowHost& host_;
  platform::Dialogs& dialogs_;
  TResponseData doc_;
  TChartView view_;
  TValueEditMode mode_ = TValueEditMode::None;
  TUpDown upDown_;
  chart::LogChart chart_;
  QImage chartBitmap_;

  FftActions actions_;
  ChartBox* pbfft_ = nullptr;
  QLineEdit* werte_ = nullptr;
  UpDown* wert_ = nullptr;
  QMenu* editPopup_ = nullptr;
  std::array<QLabel*, kStatusPanels> panels_{};
};

// Creates a frequency window owned by `owner` (closed and deleted with it at the latest),
// computes its first response and shows it. The window deletes itself when closed; watch it
// with a QPointer. `host` and `dialogs` must outlive it.
TFFTDISPLAY* OpenFrequencyWindow(QWidget& owner, FrequencyWindowHost& host, platform::Dialogs& dialogs);

}  // namespace quarvel::freqwindow::ui
