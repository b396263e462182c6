/*
 * Stands in for an event loop: posted work collects in a mutex-guarded queue and runs on whichever
 * thread pumps it, while timers wait for a test to fire them.
 */
#include "tests/support/fake_application.h"

namespace quarvel::testing {

void FakeTimer::SetEnabled(bool enabled) {
  if (enabled) ++starts_;
  enabled_ = enabled;
}

void FakeTimer::Fire() {
  if (enabled_ && handler_) handler_();
}

void FakeApplication::ProcessPendingEvents() {
  ++processPendingCalls_;
  // Work posted while this runs waits for the next call, as on a real event loop.
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(posted_);
  }
  // The lock is already released here, so running work can call Post.
  for (auto& work : batch) work();
}

int FakeApplication::RunUntilIdle(int maxRounds) {
  int rounds = 0;
  // Work that keeps posting itself would never drain; `maxRounds` ends such a loop.
  while (rounds < maxRounds && pendingWork() > 0) {
    ProcessPendingEvents();
    ++rounds;
  }
  return rounds;
}

void FakeApplication::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(work));
}

std::size_t FakeApplication::pendingWork() const {
  std::lock_guard lock(mutex_);
  return posted_.size();
}

std::unique_ptr<platform::Timer> FakeApplication::CreateTimer() {
  auto timer = std::make_unique<FakeTimer>();
  timers_.push_back(timer.get());
  return timer;
}

}  // namespace quarvel::testing
