/*
 * Turns clicks, keys and menu choices into changes of the shared timeView_, then repaints both
 * paint boxes from it. Handlers pass the limits they need from Extent or the process values to
 * free functions that alter timeView_, and RedrawTimeView follows. Each paint builds a fresh
 * Scene, so the boxes show the state at that moment and nothing drawn is kept here. WireTimeView
 * must run before the boxes can draw or react to the mouse.
 */
#include <QAction>
#include <QKeyEvent>
#include <QLocale>

#include "mainwindow/temperature.h"
#include "mainwindow/ui/impulse_window_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "measure/process_values.h"
#include "platform/qt/image_box.h"
#include "platform/qt/qt_canvas.h"

namespace quarvel::mainwindow {
namespace {

// The virtual key code of a key that reaches the window; 0 for keys without a meaning here.
int VirtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_PageUp: return kVkPageUp;
    case Qt::Key_PageDown: return kVkPageDown;
    case Qt::Key_End: return kVkEnd;
    case Qt::Key_Home: return kVkHome;
    case Qt::Key_Left: return kVkLeft;
    case Qt::Key_Right: return kVkRight;
    default: return 0;
  }
}

// The result is one char, so a locale whose separator is longer than one character or outside
// ASCII falls back to a point; a decimal comma passes through as ','.
char DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point[0].unicode() < 0x80 ? point[0].toLatin1() : '.';
}

}  // namespace

void TForm1::WireTimeView() {
  pb_->SetDrawHandler([this](QImage& image) {
    platform::qt::QtCanvas canvas(image);
    TimeViewScene scene = Scene();
    DrawOverview(scene, canvas);
  });
  pb2_->SetDrawHandler([this](QImage& image) {
    platform::qt::QtCanvas canvas(image);
    TimeViewScene scene = Scene();
    DrawTrace(scene, canvas);
  });
  pb_->OnPress([this](Qt::MouseButton button, int x, int y) { PBMouseDown(button, x, y); });
  pb2_->OnPress([this](Qt::MouseButton button, int x, int y) { PB2MouseDown(button, x, y); });

  On(MainCommand::Window10ms, [this] { N10ms100Hz1Click(); });
  On(MainCommand::Window20ms, [this] { DEFAULT1Click(); });
  On(MainCommand::SmoothWindow, [this] { SMOOTH2Click(); });
  On(MainCommand::Full, [this] { Full1Click(); });
  On(MainCommand::ImpulseWindow, [this] {
    // The dialog hands back a whole setting, which replaces the old one before the redraw, so the
    // next Scene already computes its curve from the new values.
    new ImpulseWindowDialog(this, services_.store, services_.dialogs, [this](const TImpulseWindowSetting& setting) {
      impulseWindow_ = setting;
      RedrawTimeView();
    });
  });
  On(MainCommand::CutRightMarker, [this] { CUTRIGHTMARKER1Click(); });
  On(MainCommand::CutLeftMarker, [this] { CUTLEFTMARKER1Click(); });
  On(MainCommand::SetMarkerOnPeak, [this] { SETMARKERONPEAK1Click(); });
  OnTag(MainCommand::TimeCurve, [this](std::int32_t tag) {
    // The tag is cast unchecked, so the tags of these menu items must equal the values of
    // TTimeCurve.
    timeCurve_ = static_cast<TTimeCurve>(tag);
    RedrawTimeView();
  });
}

TimeViewScene TForm1::Scene() {
  // Stays empty while the impulse window is off, which tells the drawing that there is no curve to
  // show.
  std::optional<TShapedWindowCurve> shaped;
  if (impulseWindow_.on) {
    shaped = TShapedWindowCurve{impulseWindow_.window,
                                WindowReferenceIndex(impulseWindow_, engine_->TimeData(), timeView_)};
  }
  return {timeView_,     engine_->TimeData(), measure::GetResponseRate(),
          SpeedOfSound(), colors_,            DecimalSeparator(),
          [this](int panel, const std::string& text) { statusPanels_->SetText(panel, QString::fromStdString(text)); },
          timeCurve_,    shaped};
}

TimeViewExtent TForm1::Extent() const {
  const measure::TTimeData& data = engine_->TimeData();
  return {data.BlockSize, measure::GetResponseRate(), data.PeakPosition, measure::GetFftSize()};
}

// The paint boxes draw in this order, as the logic's RedrawTimeView does.
void TForm1::RedrawTimeView() {
  pb_->Redraw();
  pb2_->Redraw();
}

void TForm1::N10ms100Hz1Click() {
  SetTenMsWindow(timeView_, Extent());
  // The new window is set even while the devices are closed; only the repaint is left out, and the
  // next one shows it.
  if (engine_->RunState().DevicesOpen) RedrawTimeView();
}

void TForm1::DEFAULT1Click() {
  SetTwentyMsWindow(timeView_, Extent());
  if (engine_->RunState().DevicesOpen) RedrawTimeView();
}

void TForm1::SMOOTH2Click() {
  SetSmoothWindow(timeView_, Extent());
  RedrawTimeView();
}

void TForm1::Full1Click() {
  SetFullWindow(timeView_, Extent());
  RedrawTimeView();
}

void TForm1::CUTRIGHTMARKER1Click() {
  CutRightToMarker(timeView_, measure::GetFftSize());
  RedrawTimeView();
}

void TForm1::CUTLEFTMARKER1Click() {
  CutLeftToMarker(timeView_, measure::GetFftSize());
  RedrawTimeView();
}

void TForm1::SETMARKERONPEAK1Click() {
  SetMarkerOnPeak(timeView_, Extent());
  RedrawTimeView();
}

void TForm1::PBMouseDown(Qt::MouseButton button, int x, int /*y*/) {
  // The button is tested first, so other buttons never reach ClickOverview and cannot change the
  // view; a click it answers with false costs no repaint.
  if (button == Qt::LeftButton && ClickOverview(timeView_, x)) RedrawTimeView();
}

void TForm1::PB2MouseDown(Qt::MouseButton button, int x, int /*y*/) {
  if (button == Qt::LeftButton && ClickTrace(timeView_, x)) RedrawTimeView();
}

void TForm1::FormKeyDown(int virtualKey) {
  MoveMarkerByKey(timeView_, virtualKey, engine_->TimeData().BlockSize);
  RedrawTimeView();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  FormKeyDown(VirtualKeyOf(event->key()));
  // Accepted for every key, even one mapped to 0, so none travels on to a parent widget.
  event->accept();
}

}  // namespace quarvel::mainwindow
