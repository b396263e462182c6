#include "files/whole_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quarvel::files {

namespace {

WholeFileRead Refused(std::string text) { return WholeFileRead{std::nullopt, std::move(text)}; }

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

WholeFileRead ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // Non-blocking, so that opening a FIFO returns at once and the type check below refuses it.
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) return Refused("Cannot open " + Quoted(path) + ": " + std::strerror(errno));
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) return Refused("Cannot read " + Quoted(path) + ": " + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return Refused(Quoted(path) + " is not a regular file.");
  if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
    return Refused(Quoted(path) + " is too large (" + std::to_string(status.st_size) + " bytes) for this kind of file.");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Refused("Cannot read " + Quoted(path) + ": " + std::strerror(errno));
    if (got == 0) return Refused(Quoted(path) + " became shorter while it was read.");
    done += static_cast<std::size_t>(got);
  }
  return WholeFileRead{std::move(bytes), {}};
}

}  // namespace quarvel::files
