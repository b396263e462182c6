#include "tests/support/file_size_limit.h"

namespace quarvel::testing {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
  // Past the limit the kernel signals SIGXFSZ, which would end the test; the write fails instead.
  savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved_;
  limit.rlim_cur = bytes;
  active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  if (active_) ::setrlimit(RLIMIT_FSIZE, &saved_);
  std::signal(SIGXFSZ, savedSignal_);
}

}  // namespace quarvel::testing
