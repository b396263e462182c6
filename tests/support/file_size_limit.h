#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace quarvel::testing {

// Lets no write of this process grow a file beyond `bytes` while it lives: a write that runs
// out of room part-way, for any user (root included). Not for tests that run in parallel
// threads.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool active() const { return active_; }

 private:
  rlimit saved_{};
  void (*savedSignal_)(int) = SIG_DFL;
  bool active_ = false;
};

}  // namespace quarvel::testing
