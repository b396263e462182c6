/*
 * Work and timers share one loop: RunUntil sleeps until work is posted, the earliest enabled timer
 * falls due or the time limit comes, then ProcessPendingEvents runs the queue and after it the due
 * timers. mutex_ guards the queue, since Post may come from another thread; the timer list has no
 * lock and belongs to the thread that drives the loop. A LoopTimer enters itself in that list when
 * built and leaves it when destroyed.
 */
#include "platform/loop_application.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace quarvel::platform {

class LoopApplication::LoopTimer : public Timer {
 public:
  explicit LoopTimer(LoopApplication& app) : app_(app) { app_.timers_.push_back(this); }
  ~LoopTimer() override { std::erase(app_.timers_, this); }

  void SetInterval(int milliseconds) override {
    interval_ = std::max(milliseconds, 0);
    if (enabled_) Arm();
  }
  int Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override {
    enabled_ = enabled;
    if (enabled_) Arm();
  }
  bool Enabled() const override { return enabled_; }
  void SetHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

  std::chrono::steady_clock::time_point deadline() const { return deadline_; }
  // One expiry: the next interval starts before the handler runs, so that a handler may
  // disable, re-arm or destroy its timer.
  void Expire() {
    Arm();
    if (handler_) {
      // The copy keeps the callable alive while it runs, even if it replaces the handler or
      // destroys the timer; no member may be touched after the call.
      auto handler = handler_;
      handler();
    }
  }

 private:
  void Arm() { deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval_); }

  LoopApplication& app_;
  int interval_ = 1000;
  bool enabled_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::function<void()> handler_;
};

LoopApplication::LoopApplication(int terminateExitCode) : terminateExitCode_(terminateExitCode) {}

LoopApplication::~LoopApplication() = default;

void LoopApplication::Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
  }
  posted_.notify_all();
}

void LoopApplication::ProcessPendingEvents() {
  // Work posted while this runs waits for the next round, so a chain of posts cannot starve
  // the timers.
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(work_);
  }
  // The lock is released by now, so work may call Post without deadlock.
  for (auto& work : batch) work();
  RunDueTimers();
}

void LoopApplication::RunDueTimers() {
  const auto now = std::chrono::steady_clock::now();
  // Handlers may create or destroy timers and so change timers_, hence the separate list. It also
  // limits a timer with interval 0 to one expiry per round.
  std::vector<LoopTimer*> due;
  for (LoopTimer* timer : timers_) {
    if (timer->Enabled() && timer->deadline() <= now) due.push_back(timer);
  }
  for (LoopTimer* timer : due) {
    // An earlier handler may have destroyed or disabled this one.
    if (std::find(timers_.begin(), timers_.end(), timer) != timers_.end() && timer->Enabled()) timer->Expire();
  }
}

// `at` is written only when the result is true.
bool LoopApplication::NextDeadline(std::chrono::steady_clock::time_point& at) const {
  bool any = false;
  for (const LoopTimer* timer : timers_) {
    if (!timer->Enabled()) continue;
    if (!any || timer->deadline() < at) at = timer->deadline();
    any = true;
  }
  return any;
}

bool LoopApplication::RunUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration timeout) {
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    auto wakeAt = giveUp;
    std::chrono::steady_clock::time_point timerAt;
    if (NextDeadline(timerAt)) wakeAt = std::min(wakeAt, timerAt);
    {
      std::unique_lock lock(mutex_);
      // The condition is tested before sleeping, so work posted between rounds is not missed; a
      // deadline already past returns at once.
      posted_.wait_until(lock, wakeAt, [this] { return !work_.empty(); });
    }
    ProcessPendingEvents();
    if (std::chrono::steady_clock::now() >= giveUp) break;
  }
  // The last round may have met the condition just as time ran out, so it is asked again.
  return done();
}

void LoopApplication::Terminate() {
  std::cout.flush();
  std::fflush(stdout);
  std::exit(terminateExitCode_);
}

std::unique_ptr<Timer> LoopApplication::CreateTimer() { return std::make_unique<LoopTimer>(*this); }

}  // namespace quarvel::platform
