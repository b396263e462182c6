#include "mainwindow/ui/frequency_window_wiring.h"

#include <cmath>
#include <memory>

#include <QObject>

#include "freqwindow/frequency_window_host.h"
#include "freqwindow/ui/fft_display.h"
#include "mainwindow/ui/main_window.h"
#include "measure/process_values.h"

namespace quarvel::mainwindow {
namespace {

// H2 … H5 and THD as the frequency window draws them, all in dB re the fundamental.
std::vector<freqwindow::TDistortionPoint> DistortionCurves(std::span<const analysis::sweep::DistortionPoint> sweep) {
  std::vector<freqwindow::TDistortionPoint> curves;
  curves.reserve(sweep.size());
  for (const analysis::sweep::DistortionPoint& p : sweep) {
    freqwindow::TDistortionPoint& point = curves.emplace_back();
    point.Hz = p.hz;
    for (int k = 0; k < 4; ++k) point.Db[static_cast<std::size_t>(k)] = p.harmonicDb[static_cast<std::size_t>(k)];
    if (p.thd && *p.thd > 0.0) point.Db.back() = 20.0 * std::log10(*p.thd);
  }
  return curves;
}

// The main window as one frequency window sees it.
class MainWindowHost : public freqwindow::FrequencyWindowHost {
 public:
  MainWindowHost(TForm1& form, platform::SettingsStore& store) : form_(form), store_(store) {}

  // The window this host serves, once it exists.
  void Attach(QWidget& window, FrequencyWindowPort& port) {
    window_ = &window;
    port_ = &port;
  }

  freqwindow::TAnalysisWindow GetAnalysisWindow() const override {
    return FrequencyAnalysisWindow(form_.GetAnalysisWindow());
  }
  std::uint32_t SampleRate() const override { return measure::GetResponseRate(); }
  std::int32_t FftSize() const override { return measure::GetFftSize(); }
  bool RepeatRuns() const override { return form_.Engine().Settings().RepeatRuns; }
  void StopRun() override { form_.Engine().StopRun(); }
  // The window whose run command asked is the one the measurement goes into. Its AGAIN stays
  // usable while a sweep plays, and does nothing then.
  bool RefreshRun() override {
    if (form_.SweepPlays()) return false;
    if (window_ != nullptr) form_.MakeCurrentFrequencyWindow(*window_, *port_);
    form_.Engine().RefreshRun();
    return true;
  }
  const common::TDisplayColors& DisplayColors() const override { return form_.DisplayColors(); }
  void SetOverlayColor(common::TColor color) override { form_.SetOverlayColor(color); }
  std::vector<freqwindow::TDistortionPoint> SweepDistortion() const override {
    return DistortionCurves(form_.SweepDistortion());
  }
  platform::SettingsStore& Settings() override { return store_; }

 private:
  TForm1& form_;
  platform::SettingsStore& store_;
  QWidget* window_ = nullptr;
  FrequencyWindowPort* port_ = nullptr;
};

// The port of one window, destroyed with it, and with it the window's host.
class DisplayPort : public QObject, public FrequencyWindowPort {
 public:
  DisplayPort(freqwindow::ui::TFFTDISPLAY& window, std::shared_ptr<MainWindowHost> host)
      : QObject(&window), window_(window), host_(std::move(host)) {}

  void ComputeResponse() override { window_.ComputeResponse(); }
  void RepaintResponse() override { window_.RepaintResponse(); }

 private:
  freqwindow::ui::TFFTDISPLAY& window_;
  std::shared_ptr<MainWindowHost> host_;
};

}  // namespace

freqwindow::TAnalysisWindow FrequencyAnalysisWindow(const TAnalysisWindow& window) {
  return {.Samples = window.samples,
          .CutLeft = window.CutLeft,
          .CutRight = window.CutRight,
          .SmoothAnalysis = window.SmoothAnalysis,
          .Shaped = window.shaped,
          .ShapedReference = window.shapedReference,
          .ShapedCycles = window.shapedCycles};
}

FrequencyWindowFactory DesktopFrequencyWindows(TForm1& form, platform::SettingsStore& store,
                                               platform::Dialogs& dialogs) {
  return [&form, &store, &dialogs](QWidget& owner) {
    auto host = std::make_shared<MainWindowHost>(form, store);
    freqwindow::ui::TFFTDISPLAY* window = freqwindow::ui::OpenFrequencyWindow(owner, *host, dialogs);
    auto* port = new DisplayPort(*window, host);
    host->Attach(*window, *port);
    return OpenedFrequencyWindow{window, port};
  };
}

}  // namespace quarvel::mainwindow
