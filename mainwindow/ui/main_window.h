#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "common/color.h"
#include "mainwindow/color_styles.h"
#include "mainwindow/display/time_view_drawing.h"
#include "mainwindow/frequency_handoff.h"
#include "mainwindow/frequency_window_port.h"
#include "mainwindow/help_commands.h"
#include "mainwindow/impulse_window_setting.h"
#include "mainwindow/startup.h"
#include "mainwindow/sweep_measurement.h"
#include "mainwindow/sweep_settings.h"
#include "mainwindow/time_file_commands.h"
#include "mainwindow/time_view_commands.h"
#include "mainwindow/time_view_state.h"
#include "mainwindow/ui/main_menus.h"
#include "mainwindow/ui/status_panels.h"
#include "measure/measure_host.h"
#include "measure/measurement_engine.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/float_capture.h"
#include "platform/help_viewer.h"
#include "platform/settings_store.h"
#include "platform/wave_audio.h"

class QMenu;

namespace quarvel::measure::ui {
class Peakpoin;
class TForm4;
}  // namespace quarvel::measure::ui

namespace quarvel::platform::qt {
class ImageBox;
}  // namespace quarvel::platform::qt

namespace quarvel::mainwindow {

// The platform services the main window runs on; all must outlive it.
struct MainWindowServices {
  platform::WaveAudio& audio;
  platform::SettingsStore& store;
  platform::Dialogs& dialogs;
  platform::Application& app;
  platform::HelpViewer& help;
  // Opens the float capture of the start-up's input and output device by name, for "SWEEP";
  // without it "SWEEP" says that the devices cannot play a sweep.
  std::function<platform::FloatDevices(const std::string& input, const std::string& output)> openFloatDevices{};
};

// The main window "Quarvel": the impulse response in the main trace PB2 and the overview PB,
// the three level lamps, the status bar and every menu of the measurement. It owns the
// measurement engine and is its host.
class TForm1 : public QMainWindow, public measure::MeasureHost, private StartupWindow, private TimeFileWindow {
 public:
  static constexpr int kStatusPanels = StatusPanels::kCount;

  explicit TForm1(MainWindowServices services);
  ~TForm1() override;

  // The start-up sequence: devices, rates, stored settings, the first preparation.
  // `storeOpened` false reports "Access registry failure" (the store then stands in empty).
  void FormCreate(bool storeOpened);

  // Actions of the menu bar and of PopupMenu1 by designer name; null for an unknown name.
  QAction* Action(const QString& name) const;
  QMenu& PopupMenu1() const { return *popup_; }
  measure::MeasurementEngine& Engine() { return *engine_; }
  const TTimeView& TimeView() const { return timeView_; }
  const TImpulseWindowSetting& ImpulseWindow() const { return impulseWindow_; }
  TTimeCurve TimeCurve() const { return timeCurve_; }
  const common::TDisplayColors& DisplayColors() const { return colors_; }
  HelpLanguage ContextHelpLanguage() const { return helpLanguage_; }
  QString StatusPanelText(int panel) const;
  const measure::ui::Peakpoin& Lamp(int index) const;  // 0 L1 (top), 1 L2, 2 L3
  platform::qt::ImageBox& PB() const { return *pb_; }
  platform::qt::ImageBox& PB2() const { return *pb2_; }
  // The open level setup window, or null.
  measure::ui::TForm4* LevelSetupWindow() const;

  // How "FFT" and "SMOOTH FFT" create a frequency window; without a factory they keep their
  // rules and open nothing.
  void SetFrequencyWindowFactory(FrequencyWindowFactory factory) { frequencyFactory_ = std::move(factory); }
  // What a frequency window computes from; changes nothing.
  TAnalysisWindow GetAnalysisWindow() const;
  // The current frequency window (the newest, or the one whose AGAIN was used last) while it
  // is open, else null.
  QWidget* CurrentFrequencyWindow() const;
  // Makes an open frequency window the current one, which later measurements go into: the
  // one that asked for a measurement of its own (its AGAIN).
  void MakeCurrentFrequencyWindow(QWidget& window, FrequencyWindowPort& port);
  // SET COLOR of a frequency window: the overlay slot of the shared colours, stored when a
  // frequency window closes.
  void SetOverlayColor(common::TColor color);
  // The harmonic analysis of the last sweep while its response is the one shown, else empty.
  std::span<const analysis::sweep::DistortionPoint> SweepDistortion() const;
  // A sweep plays: no other measurement may start.
  bool SweepPlays() const;

  // MeasureHost.
  void ShowSettingsMenus(const measure::TSettingsMenus& menus) override;
  void ShowAveragingStatus(std::string_view text) override;
  void SetRunCaption(std::string_view caption) override;
  void EnableSetupMenu(bool enabled) override;
  void ShowAgainItem() override;
  void ShowPeak(std::int32_t peak) override;
  void ShowLevels(std::int32_t left, std::int32_t right) override;
  void CloseLevelSetupWindow() override;
  measure::TAnalysisSpan AnalysisSpan() const override;
  void SetAnalysisSpan(measure::TAnalysisSpan span) override;
  void RedrawTimeView() override;
  void N10ms100Hz1Click() override;
  void DEFAULT1Click() override;
  void SMOOTH2Click() override;
  void Full1Click() override;
  void FFTClick() override;
  void OVERLAY1Click() override;
  void ComputeResponse() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // StartupWindow.
  void EnableSampleRateItem(std::uint16_t rate, bool enabled) override;
  void SetWindowGeometry(const std::optional<TWindowGeometry>& geometry) override;
  TWindowGeometry WindowGeometry() const override;
  void ShowDisplayColors() override;
  void ShowHelpLanguage(HelpLanguage language) override;
  void CUTLEFT1Click(TClickMode mode) override;
  // TimeFileWindow.
  void SetLoading(bool loading) override;
  void ResponseStored() override;
  std::optional<ResponseSweep> SweepOfResponse() const override;
  // A measured response that no file holds: quitting asks first; false keeps the window.
  bool MayQuit();

  void BuildLayout();
  void WireCommands();
  // Runs `command` when the action triggers; the check marks then show the state the
  // command left, whatever the click toggled.
  void On(MainCommand command, std::function<void()> handler);
  // The same, for items that hand their tag to the handler.
  void OnTag(MainCommand command, std::function<void(std::int32_t tag)> handler);
  void SyncCheckMarks();
  // Checks the one item of `command` that carries `tag`.
  void CheckTag(MainCommand command, std::int32_t tag);
  void SetChecked(MainCommand command, bool checked);
  // Commands without a handler stay disabled, whatever the logic asks.
  void SetCommandEnabled(MainCommand command, bool enabled);
  void LEVELSETUP1Click();
  void ChooseColorStyleCommand(ColorStyle style);
  void ChooseHelpLanguageCommand(HelpLanguage language);
  // The DATA, PROCESS, temperature and about commands (main_window_commands.cpp).
  void WireWindowCommands();
  void SAVETIMEFILE1Click();
  void LOADTIMEFILE1Click();
  void TEMPERATURE1Click();
  void ABOUT1Click();
  // Opens the frequency window of FFT or SMOOTH FFT, telling first why the shaped window
  // cannot apply to its frame when it cannot.
  void OpenFrequencyWindow();
  void DECAY1Click();
  // "SWEEP" and "SWEEP SETUP" (main_window_sweep.cpp).
  void WireSweepCommands();
  void SWEEP1Click();
  void SweepDone(SweepOutcome outcome);
  // The float capture of the devices chosen at start-up, opened at the first sweep; null and
  // `error` when they cannot play one.
  platform::FloatCapture* SweepCapture(std::string& error);
  bool ShowsSweepResponse() const;
  FrequencyWindowPort* CurrentFrequencyPort() const;
  // Moves and sizes the window so that its frame, borders included, is `frame`.
  void ApplyFrame(const QRect& frame);
  void ApplyPendingFrame();

  // The time view: drawing, clicks, keys and the popup's commands (main_window_time_view.cpp).
  void WireTimeView();
  TimeViewScene Scene();
  TimeViewExtent Extent() const;
  void PBMouseDown(Qt::MouseButton button, int x, int y);
  void PB2MouseDown(Qt::MouseButton button, int x, int y);
  void FormKeyDown(int virtualKey);
  void CUTRIGHTMARKER1Click();
  void CUTLEFTMARKER1Click();
  void SETMARKERONPEAK1Click();

  MainWindowServices services_;
  platform::qt::MenuActions actions_;
  // The menu bar's items that the measurement changes.
  QAction* runTitle_ = nullptr;
  QAction* setupTitle_ = nullptr;
  QAction* again_ = nullptr;
  QMenu* popup_ = nullptr;
  std::set<QAction*> wired_;
  platform::qt::ImageBox* pb_ = nullptr;
  platform::qt::ImageBox* pb2_ = nullptr;
  std::array<measure::ui::Peakpoin*, 3> lamps_{};
  // Written through SetText, which keeps the window wide enough for every panel.
  StatusPanels* statusPanels_ = nullptr;
  QPointer<measure::ui::TForm4> levelSetup_;
  FrequencyWindowFactory frequencyFactory_;
  // The current frequency window: the widget watched for its end, and its port.
  QPointer<QWidget> frequencyWindow_;
  FrequencyWindowPort* frequencyPort_ = nullptr;
  bool loading_ = false;       // a time file loads: the main menus are disabled
  bool setupEnabled_ = true;   // SETUP as the capture wants it, whatever a load does
  // The response as last saved or loaded; any other valid response is unsaved.
  std::vector<double> storedResponse_;

  TTimeView timeView_;
  TTimeCurve timeCurve_ = TTimeCurve::Impulse;  // SETUP → TIME VIEW, for this run of the program
  TImpulseWindowSetting impulseWindow_;         // WINDOW → IMPULSE WINDOW, stored
  common::TDisplayColors colors_;
  HelpLanguage helpLanguage_ = HelpLanguage::German;
  bool started_ = false;
  // A restored frame waiting for the window's borders to be known.
  std::optional<QRect> pendingFrame_;
  platform::FloatDevices floatDevices_;
  // The response and harmonic analysis of the last sweep.
  std::vector<double> sweepResponse_;
  std::vector<analysis::sweep::DistortionPoint> sweepDistortion_;
  ResponseSweep responseSweep_;
  // The rate and the settings of the sweep that plays.
  std::uint32_t sweepRate_ = 0;
  ResponseSweep measuringSweep_;
  // After the float devices, so that a sweep in flight is cancelled before they close.
  SweepMeasurement sweep_{services_.app};
  // Last, so destroyed first: the devices stop before the buffers they fill are released.
  std::unique_ptr<measure::MeasurementEngine> engine_;
};

}  // namespace quarvel::mainwindow
