#pragma once

#include <QObject>
#include <QTimer>

#include "platform/application.h"

namespace quarvel::platform::qt {

// A Timer over QTimer. As on the platform, an interval of 0 keeps an enabled timer from
// firing; changing the interval of a running timer starts it anew.
class QtTimer : public Timer {
 public:
  QtTimer();

  void SetInterval(int milliseconds) override;
  int Interval() const override { return timer_.interval(); }
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return enabled_; }
  void SetHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

 private:
  void Restart();

  QTimer timer_;
  bool enabled_ = false;
  std::function<void()> handler_;
};

// The running QApplication. Create it on the UI thread after the QApplication.
class QtApplication : public Application {
 public:
  void ProcessPendingEvents() override;
  // Posted work runs on the UI thread's event loop; work still queued when this object
  // goes is dropped.
  void Post(std::function<void()> work) override;
  // Flushes the C streams and ends the process at once with exit code 0, without
  // destructors: the settings store has written every value already.
  [[noreturn]] void Terminate() override;
  void Beep() override;
  // Busy or not; repeated calls do not stack.
  void SetBusyCursor(bool busy) override;
  std::unique_ptr<Timer> CreateTimer() override;

 private:
  QObject context_;
  bool busy_ = false;
};

}  // namespace quarvel::platform::qt
