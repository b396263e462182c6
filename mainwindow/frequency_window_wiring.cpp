/*
 * Joins the main window and its frequency windows through two adapters, so that each side calls
 * the other by an interface. A shared host carries the windows' requests to the form and its
 * engine, and a port for each window carries recompute and repaint requests the other way. The
 * factory creates the window first and then hangs its port on it.
 */
#include "mainwindow/frequency_window_wiring.h"

#include <memory>

#include <QObject>

#include "freqwindow/frequency_window_host.h"
#include "freqwindow/ui/fft_display.h"
#include "mainwindow/main_window.h"
#include "measure/process_values.h"

namespace quarvel::mainwindow {
namespace {

// The main window as every frequency window sees it.
class MainWindowHost : public freqwindow::FrequencyWindowHost {
 public:
  MainWindowHost(TForm1& form, platform::SettingsStore& store) : form_(form), store_(store) {}

  freqwindow::TAnalysisWindow GetAnalysisWindow() const override {
    // The two namespaces have separate types of this name, so the fields are handed over one by
    // one; their order in the braces must match the target type.
    const TAnalysisWindow window = form_.GetAnalysisWindow();
    return {window.samples, window.CutLeft, window.CutRight, window.SmoothAnalysis};
  }
  // Asked for at each call, not remembered by the host, so a window gets the rate and size in
  // force at that moment.
  std::uint16_t SampleRate() const override { return measure::GetSampleRate(); }
  std::int32_t FftSize() const override { return measure::GetFftSize(); }
  bool RepeatRuns() const override { return form_.Engine().Settings().RepeatRuns; }
  void StopRun() override { form_.Engine().StopRun(); }
  void RefreshRun() override { form_.Engine().RefreshRun(); }
  const common::TDisplayColors& DisplayColors() const override { return form_.DisplayColors(); }
  void SetOverlayColor(common::TColor color) override { form_.SetOverlayColor(color); }
  platform::SettingsStore& Settings() override { return store_; }

 private:
  TForm1& form_;
  platform::SettingsStore& store_;
};

// The port of one window, destroyed with it.
class DisplayPort : public QObject, public FrequencyWindowPort {
 public:
  // Having the window as QObject parent means Qt deletes the port with it; the raw pointer handed
  // out must not be used after the window has ended.
  explicit DisplayPort(freqwindow::ui::TFFTDISPLAY& window) : QObject(&window), window_(window) {}

  void ComputeResponse() override { window_.ComputeResponse(); }
  void RepaintResponse() override { window_.RepaintResponse(); }

 private:
  freqwindow::ui::TFFTDISPLAY& window_;
};

}  // namespace

FrequencyWindowFactory DesktopFrequencyWindows(TForm1& form, platform::SettingsStore& store,
                                               platform::Dialogs& dialogs) {
  // One host for all windows; the factory, kept by the main window, keeps it alive.
  auto host = std::make_shared<MainWindowHost>(form, store);
  // The host is captured as a shared pointer, so copies of the factory share it, while `dialogs`
  // is held by reference and must outlive them.
  return [host, &dialogs](QWidget& owner) {
    freqwindow::ui::TFFTDISPLAY* window = freqwindow::ui::OpenFrequencyWindow(owner, *host, dialogs);
    return OpenedFrequencyWindow{window, new DisplayPort(*window)};
  };
}

}  // namespace quarvel::mainwindow
