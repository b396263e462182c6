#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/application.h"

namespace quarvel::platform {

// A plain event loop for programs without windows: work posted from any thread and
// steady-clock timers, both run on the thread that drives the loop (the UI thread).
// No busy cursor and no beep.
class LoopApplication : public Application {
 public:
  // Terminate exits with `terminateExitCode`; 0 as the desktop program does.
  explicit LoopApplication(int terminateExitCode = 0);
  ~LoopApplication() override;
  LoopApplication(const LoopApplication&) = delete;
  LoopApplication& operator=(const LoopApplication&) = delete;

  // Runs the work posted before the call and the timers that are due, then returns.
  void ProcessPendingEvents() override;
  void Post(std::function<void()> work) override;
  // Flushes standard output and ends the process.
  [[noreturn]] void Terminate() override;
  void Beep() override {}
  void SetBusyCursor(bool) override {}
  // Timers fire only while the loop runs; they must not outlive the application.
  std::unique_ptr<Timer> CreateTimer() override;

  // Runs events, sleeping while there are none, until `done()` holds (tested before the
  // first event and after each round) or `timeout` has passed. Returns done().
  bool RunUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration timeout);

 private:
  class LoopTimer;
  friend class LoopTimer;

  // The earliest deadline among enabled timers, if any.
  bool NextDeadline(std::chrono::steady_clock::time_point& at) const;
  void RunDueTimers();

  int terminateExitCode_;
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> work_;
  std::vector<LoopTimer*> timers_;  // UI thread only
};

}  // namespace quarvel::platform
