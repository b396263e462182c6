/*
 * Implements the application services and timers on Qt's event loop. Timer handlers and posted
 * work run when that loop, or ProcessPendingEvents, dispatches them.
 */
#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QCursor>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>

namespace quarvel::platform::qt {

QtTimer::QtTimer() {
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
    // A copy, so that the handler may replace itself.
    if (const auto handler = handler_) handler();
  });
}

void QtTimer::SetInterval(int milliseconds) {
  timer_.setInterval(std::max(milliseconds, 0));
  Restart();
}

void QtTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Restart();
}

void QtTimer::Restart() {
  // A QTimer with interval 0 would fire on every pass of the event loop, so it is stopped instead.
  // Negative intervals have already become 0.
  if (enabled_ && timer_.interval() > 0) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

void QtApplication::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void QtApplication::Post(std::function<void()> work) {
  // Queued even when called from the UI thread, so the work never runs inside Post.
  QMetaObject::invokeMethod(&context_, std::move(work), Qt::QueuedConnection);
}

void QtApplication::Terminate() {
  std::fflush(nullptr);
  std::_Exit(0);
}

void QtApplication::Beep() { QApplication::beep(); }

void QtApplication::SetBusyCursor(bool busy) {
  // Qt stacks override cursors, so every set must be matched by exactly one restore.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

std::unique_ptr<Timer> QtApplication::CreateTimer() { return std::make_unique<QtTimer>(); }

}  // namespace quarvel::platform::qt
