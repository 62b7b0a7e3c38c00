// FolderLock: an flock on the data folder's lock file.
#include "engine/prefs/folder_lock.h"

#include <fcntl.h>     // Required for: open
#include <sys/file.h>  // Required for: flock
#include <sys/stat.h>  // Required for: fstat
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
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock file this user may not write (left by a game run as another user) still locks:
  // flock needs only an open file.
  const int openError = errno;
  if (fd < 0 && openError == EACCES) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot make the lock " + file.string() + " (" + std::strerror(openError) + ")";
    return Outcome::kNoLock;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = "cannot use the lock " + file.string() + " (it is not a plain file)";
    return Outcome::kNoLock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) return Outcome::kTaken;
    error = "cannot take the lock " + file.string() + " (" + std::strerror(why) + ")";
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
