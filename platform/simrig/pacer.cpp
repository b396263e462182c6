/*
 * Runs one worker thread over a time-ordered map of deadlines. Schedule, Cancel and the destructor
 * change shared state under the mutex; Schedule and the destructor also wake the loop so that it
 * looks at the earliest deadline again.
 */
#include "platform/simrig/pacer.h"

#include <algorithm>

namespace quarvel::platform::simrig {

Pacer::Pacer(std::function<void(std::uint64_t)> onDue) : onDue_(std::move(onDue)), thread_([this] { Loop(); }) {}

Pacer::~Pacer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Pacer::Schedule(std::uint64_t id, std::chrono::steady_clock::duration after) {
  {
    std::lock_guard lock(mutex_);
    due_.emplace(std::chrono::steady_clock::now() + after, id);
  }
  wake_.notify_all();
}

void Pacer::Cancel(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(due_, [id](const auto& entry) { return entry.second == id; });
}

void Pacer::Loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (due_.empty()) {
      wake_.wait(lock);
      continue;
    }
    const auto next = due_.begin();
    // A copy: a Cancel while this waits may erase the entry.
    const auto deadline = next->first;
    if (std::chrono::steady_clock::now() < deadline) {
      wake_.wait_until(lock, deadline);
      continue;
    }
    const std::uint64_t id = next->second;
    due_.erase(next);
    // The callback runs unlocked, so it may itself call Schedule or Cancel. A Cancel arriving from
    // here on is too late for this id.
    lock.unlock();
    onDue_(id);
    lock.lock();
  }
}

}  // namespace quarvel::platform::simrig
