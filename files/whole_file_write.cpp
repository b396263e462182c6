/*
 * Saves bytes by filling a temporary file beside the target and renaming it over the target, so a
 * reader finds the old content or the new, not a mixture. StagedFile::Write resolves links, then
 * creates and fills the temporary file; Commit does the rename. Between them temporary_ names the
 * file the object owns: while it is not empty, destruction or another Write deletes that file.
 * WriteWholeFile runs both steps in a row.
 */
#include "files/whole_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

namespace quarvel::files {

namespace {

// As many as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

std::string Failure(const char* what, const std::filesystem::path& path, const std::string& why) {
  return std::string(what) + " \"" + path.string() + "\": " + why;
}

// The file a save to `path` replaces: the end of its chain of symbolic links, which need not
// exist yet.
bool ResolveLinks(std::filesystem::path path, std::filesystem::path& target) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
      target = path;
      return true;
    }
    const std::filesystem::path next = std::filesystem::read_symlink(path, error);
    if (error) return false;
    // A relative link counts from the folder that holds it: /a/b pointing to c leads to /a/c.
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return false;
}

mode_t NewFileMode() {
  // Reading the umask means setting it; the program has one UI thread that saves.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 this gives 0644.
  return 0666 & ~mask;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

// std::exchange leaves the source with an empty name; a merely moved-from path has no guaranteed
// value, and the source's destructor could then delete the file now owned here.
StagedFile::StagedFile(StagedFile&& other) noexcept
    : shown_(std::move(other.shown_)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    Discard();
    shown_ = std::move(other.shown_);
    target_ = std::move(other.target_);
    temporary_ = std::exchange(other.temporary_, {});
  }
  return *this;
}

StagedFile::~StagedFile() { Discard(); }

void StagedFile::Discard() {
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  temporary_.clear();
}

std::string StagedFile::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  Discard();
  shown_ = path;
  if (!ResolveLinks(path, target_)) return Failure("Cannot write", path, std::strerror(ELOOP));
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return Failure("Cannot write", path, "it is not a regular file");
  // The temporary file goes in the target's own folder because rename cannot cross file systems.
  const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
  std::string name = (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return Failure("Cannot create", path, std::strerror(errno));
  temporary_ = pattern.data();
  // mkstemp opens the file to its owner only, so the mode is set explicitly: that of the file
  // being replaced, or the umask's default for a new one.
  const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
  // fsync has to succeed before Commit renames, so that the target's name does not come to stand
  // for data not yet on disk.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // Saved at once, since close and the unlink in Discard may change errno.
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    Discard();
    return Failure("Cannot write", path, std::strerror(error));
  }
  return {};
}

std::string StagedFile::Commit() {
  if (temporary_.empty()) return Failure("Cannot write", shown_, "nothing was written");
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    Discard();
    return Failure("Cannot write", shown_, std::strerror(error));
  }
  // The temporary name is gone after the rename; clearing it keeps Discard from unlinking it.
  temporary_.clear();
  return {};
}

std::string WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  StagedFile file;
  if (std::string error = file.Write(path, bytes); !error.empty()) return error;
  return file.Commit();
}

}  // namespace quarvel::files
