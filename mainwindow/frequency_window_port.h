#pragma once

#include <functional>

class QWidget;

namespace quarvel::mainwindow {

// What the main window asks of an open frequency window. UI thread only.
class FrequencyWindowPort {
 public:
  virtual ~FrequencyWindowPort() = default;
  // Fetch the analysis window again, recompute and repaint (a repeated run).
  virtual void ComputeResponse() = 0;
  // Repaint with the current display colours (a colour style was chosen).
  virtual void RepaintResponse() = 0;
};

// A frequency window just created: the widget (owned by Qt, watched for its end) and its port.
struct OpenedFrequencyWindow {
  QWidget* widget = nullptr;
  FrequencyWindowPort* port = nullptr;
};

// Creates and shows a new frequency window owned by `owner`; on creation the window fetches
// the analysis window and computes its first response. The desktop program installs the
// factory; without one, "FFT" and "SMOOTH FFT" keep their rules and open nothing.
using FrequencyWindowFactory = std::function<OpenedFrequencyWindow(QWidget& owner)>;

}  // namespace quarvel::mainwindow
