#pragma once

#include <functional>
#include <memory>

namespace quarvel::platform {

// A UI-thread timer. A one-shot use stops it from its own handler.
class Timer {
 public:
  virtual ~Timer() = default;

  virtual void SetInterval(int milliseconds) = 0;
  virtual int Interval() const = 0;
  // Enabling starts the interval anew; disabling stops it.
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  // Runs on the UI thread at every expiry while enabled.
  virtual void SetHandler(std::function<void()> handler) = 0;
};

// The running program: its event loop, timers and process control.
class Application {
 public:
  virtual ~Application() = default;

  // Runs every event that is already waiting, then returns.
  virtual void ProcessPendingEvents() = 0;
  // Queues work for the UI thread; safe to call from any thread.
  virtual void Post(std::function<void()> work) = 0;
  // Ends the process at once with exit code 0.
  virtual void Terminate() = 0;
  virtual void Beep() = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  virtual std::unique_ptr<Timer> CreateTimer() = 0;
};

}  // namespace quarvel::platform
