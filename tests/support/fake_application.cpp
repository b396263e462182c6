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
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (posted_.empty()) return;
      work = std::move(posted_.front());
      posted_.pop_front();
    }
    work();
  }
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
