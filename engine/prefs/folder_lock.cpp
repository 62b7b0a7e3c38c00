// FolderLock: an flock on the data folder's lock file.
#include "engine/prefs/folder_lock.h"

#include <fcntl.h>     // Required for: open
#include <sys/file.h>  // Required for: flock
#include <unistd.h>    // Required for: close

#include <cerrno>
#include <cstring>  // Required for: std::strerror
#include <utility>

namespace gk {

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() { Release(); }

FolderLock::Outcome FolderLock::Take(const std::filesystem::path& folder, std::string& error) {
  Release();
  const std::filesystem::path file = folder / kFileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot make " + file.string() + ": " + std::strerror(errno);
    return Outcome::kNoLock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) return Outcome::kTaken;
    error = "cannot lock " + file.string() + ": " + std::strerror(why);
    return Outcome::kNoLock;
  }
  fd_ = fd;
  return Outcome::kHeld;
}

void FolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the file lets the lock go
  fd_ = -1;
}

}  // namespace gk
