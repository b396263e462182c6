#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace quarvel::platform::simrig {

// The rig's pacing thread: calls `onDue(id)` on that thread once the time given for `id`
// has passed, unless the id was cancelled before. Schedule and Cancel from any thread.
class Pacer {
 public:
  explicit Pacer(std::function<void(std::uint64_t id)> onDue);
  // Stops the thread; what is still scheduled is dropped.
  ~Pacer();
  Pacer(const Pacer&) = delete;
  Pacer& operator=(const Pacer&) = delete;

  void Schedule(std::uint64_t id, std::chrono::steady_clock::duration after);
  void Cancel(std::uint64_t id);

 private:
  void Loop();

  std::function<void(std::uint64_t)> onDue_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::multimap<std::chrono::steady_clock::time_point, std::uint64_t> due_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace quarvel::platform::simrig
