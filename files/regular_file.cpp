#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace quarvel::files {

namespace {

OpenedFile Refused(std::string why) { return OpenedFile{nullptr, 0, std::move(why)}; }

}  // namespace

OpenedFile OpenRegularFile(const std::filesystem::path& path) {
  // Without O_NONBLOCK the open itself waits for a FIFO's writer; the check comes after it,
  // on what was opened, so nothing can be swapped in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Refused(std::strerror(errno));
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    return Refused(std::strerror(error));
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    return Refused(S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "it is not a regular file");
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    return Refused(std::strerror(error));
  }
  return OpenedFile{FileHandle(file), static_cast<std::uint64_t>(status.st_size), {}};
}

}  // namespace quarvel::files
