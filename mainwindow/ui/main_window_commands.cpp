// The main window's DATA, PROCESS (the decay window among them), temperature and about commands and its side of the
// frequency window hand-off.
#include <QAction>

#include "decaywindow/ui/decay_window.h"
#include "freqwindow/response_computation.h"
#include "mainwindow/ui/about_box.h"
#include "mainwindow/ui/frequency_window_wiring.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/temperature_dialog.h"
#include "measure/process_values.h"

namespace quarvel::mainwindow {

void TForm1::WireWindowCommands() {
  On(MainCommand::SaveTimeFile, [this] { SAVETIMEFILE1Click(); });
  On(MainCommand::LoadTimeFile, [this] { LOADTIMEFILE1Click(); });
  On(MainCommand::Fft, [this] { FFTClick(); });
  On(MainCommand::SmoothFft, [this] { OVERLAY1Click(); });
  On(MainCommand::Decay, [this] { DECAY1Click(); });
  On(MainCommand::Temperature, [this] { TEMPERATURE1Click(); });
  On(MainCommand::About, [this] { ABOUT1Click(); });
  WireSweepCommands();
}

void TForm1::SAVETIMEFILE1Click() {
  TimeFileContext context{*engine_, services_.dialogs, services_.app, *this};
  SaveTimeFile(context);
}

void TForm1::LOADTIMEFILE1Click() {
  TimeFileContext context{*engine_, services_.dialogs, services_.app, *this};
  LoadTimeFile(context);
}

void TForm1::ResponseStored() { storedResponse_ = engine_->TimeData().ImpulseResponse; }

bool TForm1::MayQuit() {
  const measure::TTimeData& data = engine_->TimeData();
  if (!data.DataValid || data.ImpulseResponse == storedResponse_) return true;
  return services_.dialogs.ShowMessage("The last measurement has not been saved. Quit anyway?", "",
                                       platform::MessageIcon::Question,
                                       platform::MessageButtons::YesNo) == platform::MessageResult::Yes;
}

void TForm1::SetLoading(bool loading) {
  loading_ = loading;
  for (MainCommand menu :
       {MainCommand::DataMenu, MainCommand::ProcessMenu, MainCommand::WindowMenu, MainCommand::AveragingMenu}) {
    actions_.Of(menu).front()->setEnabled(!loading);
  }
  runTitle_->setEnabled(!loading);
  setupTitle_->setEnabled(!loading && setupEnabled_);
  if (loading) again_->setVisible(false);
}

// Each choice opens another dialog; a closed one stays hidden until the main window ends.
void TForm1::TEMPERATURE1Click() { new TTEMP(this, services_.dialogs, services_.app); }

// Each choice opens another box, released with the main window.
void TForm1::ABOUT1Click() { (new TForm3(this))->exec(); }

TAnalysisWindow TForm1::GetAnalysisWindow() const {
  TAnalysisWindow window{engine_->TimeData().ImpulseResponse, timeView_.CutLeft, timeView_.CutRight,
                         timeView_.SmoothAnalysis};
  if (impulseWindow_.on) {
    window.shaped = impulseWindow_.window;
    window.shapedReference = WindowReferenceIndex(impulseWindow_, engine_->TimeData(), timeView_);
    window.shapedCycles = impulseWindow_.cycles;
  }
  return window;
}

void TForm1::FFTClick() {
  if (StartFftHandOff(*engine_, timeView_)) OpenFrequencyWindow();
}

void TForm1::OVERLAY1Click() {
  if (StartSmoothFftHandOff(*engine_, timeView_)) OpenFrequencyWindow();
}

// The window keeps a copy: a later measurement neither changes nor invalidates what it shows.
void TForm1::DECAY1Click() {
  decaywindow::ui::OpenDecayWindow(*this,
                                   {.response = engine_->TimeData().ImpulseResponse,
                                    .cutLeft = timeView_.CutLeft,
                                    .cutRight = timeView_.CutRight,
                                    .rateHz = static_cast<double>(measure::GetResponseRate())},
                                   colors_, services_.dialogs);
}

void TForm1::OpenFrequencyWindow() {
  if (!frequencyFactory_) return;
  // Told once here; each computation then leaves out a window that does not fit.
  const std::string problem = freqwindow::ShapedWindowProblem(FrequencyAnalysisWindow(GetAnalysisWindow()),
                                                              measure::GetFftSize(), measure::GetResponseRate());
  if (!problem.empty()) {
    services_.dialogs.ShowMessage(SweepBoxText(problem + "; the analysis runs with the cuts alone"), "Impulse window",
                                  platform::MessageIcon::Warning, platform::MessageButtons::Ok);
  }
  const OpenedFrequencyWindow opened = frequencyFactory_(*this);
  frequencyWindow_ = opened.widget;
  frequencyPort_ = opened.port;
}

void TForm1::MakeCurrentFrequencyWindow(QWidget& window, FrequencyWindowPort& port) {
  frequencyWindow_ = &window;
  frequencyPort_ = &port;
}

void TForm1::ComputeResponse() {
  if (FrequencyWindowPort* port = CurrentFrequencyPort()) port->ComputeResponse();
}

// A closed window is no longer current, whether closing destroyed it or only hid it.
FrequencyWindowPort* TForm1::CurrentFrequencyPort() const {
  return frequencyWindow_ && !frequencyWindow_->isHidden() ? frequencyPort_ : nullptr;
}

void TForm1::SetOverlayColor(common::TColor color) { colors_[common::TDisplayColors::Overlay] = color; }

QWidget* TForm1::CurrentFrequencyWindow() const { return CurrentFrequencyPort() ? frequencyWindow_.data() : nullptr; }

}  // namespace quarvel::mainwindow
