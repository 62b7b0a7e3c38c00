// Checks of the files a command line names, and reading text line by line within limits.
#include "engine/core/input_file.h"

#include <fcntl.h>     // Required for: open
#include <sys/stat.h>  // Required for: stat, fstat
#include <unistd.h>    // Required for: read, close, access

#include <cerrno>
#include <cstring>  // Required for: std::strerror, std::memchr
#include <filesystem>

#include "engine/core/excerpt.h"

namespace gk {

namespace {

// What kind of file `mode` is, for a message.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

std::string NotRegular(mode_t mode) {
  return std::string("is ") + KindOf(mode) + ", not a regular file";
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Opens for reading without waiting on a FIFO's writer; -1 with `problem` set on failure.
int OpenRegular(const std::string& path, std::string& problem) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    problem = errno == ENOENT ? "does not exist" : "cannot be opened (" + ErrnoText(errno) + ")";
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = NotRegular(info.st_mode);
    ::close(fd);
    return -1;
  }
  // Reads of a regular file never wait; the flag goes anyway, for plainness.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::string InputFileProblem(const std::string& path) {
  if (path.empty()) return "is an empty name";
  std::string problem;
  const int fd = OpenRegular(path, problem);
  if (fd >= 0) ::close(fd);
  return problem;
}

std::string OutputFileProblem(const std::string& path) {
  if (path.empty()) return "is an empty name";
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return NotRegular(info.st_mode);
    // Opened for writing and closed again, untouched: the permission bits alone do not tell
    // (root passes them, a read-only mount does not).
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "cannot be written (" + ErrnoText(errno) + ")";
    ::close(fd);
    return {};
  }
  if (errno != ENOENT) return "cannot be reached (" + ErrnoText(errno) + ")";
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) parent = ".";
  if (::stat(parent.c_str(), &info) != 0) return "is in a folder that does not exist";
  if (!S_ISDIR(info.st_mode)) return "is in something that is not a folder";
  // The name is made and taken away again, which is the one sure test that it can be.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot be made (" + ErrnoText(errno) + ")";
  ::close(fd);
  ::unlink(path.c_str());
  return {};
}

std::string FolderProblem(const std::string& path) {
  if (path.empty()) return "is an empty name";
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return {};
    return S_ISREG(info.st_mode) ? "is a file, not a folder"
                                 : std::string("is ") + KindOf(info.st_mode) + ", not a folder";
  }
  if (errno != ENOENT) return "cannot be reached (" + ErrnoText(errno) + ")";
  // A name still to be made: the nearest part of it that exists must be a folder.
  for (std::filesystem::path up = std::filesystem::path(path).parent_path(); !up.empty();
       up = up.parent_path()) {
    if (::stat(up.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return "cannot be made: " + up.string() + " is not a folder";
      return {};
    }
    if (up == up.root_path()) break;
  }
  return {};
}

LineReader::LineReader(const std::string& path, Limits limits)
    : shown_(Excerpt(path, 200)), limits_(limits) {
  // A line must fit the buffer with its ending.
  if (limits_.longestLine > sizeof buffer_ - 2) limits_.longestLine = sizeof buffer_ - 2;
  std::string problem;
  fd_ = OpenRegular(path, problem);
  if (fd_ < 0) error_ = shown_ + " " + problem;
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineReader::Fill() {
  if (start_ > 0) {
    std::memmove(buffer_, buffer_ + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  while (true) {
    const ssize_t got = ::read(fd_, buffer_ + end_, sizeof buffer_ - end_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_ = "cannot read " + shown_ + " (" + ErrnoText(errno) + ")";
      return false;
    }
    if (got == 0) {
      atEnd_ = true;
      return false;
    }
    total_ += static_cast<std::size_t>(got);
    end_ += static_cast<std::size_t>(got);
    if (total_ > limits_.largestFile) {
      error_ = shown_ + " is larger than " + std::to_string(limits_.largestFile) +
               " bytes, more than a file of this kind ever needs";
      return false;
    }
    return true;
  }
}

bool LineReader::Next(std::string& line) {
  if (fd_ < 0 || !error_.empty()) return false;
  while (true) {
    const char* from = buffer_ + start_;
    const auto* newline = static_cast<const char*>(std::memchr(from, '\n', end_ - start_));
    const std::size_t length = newline ? static_cast<std::size_t>(newline - from) : end_ - start_;
    // The limit counts the line without its ending; a "\r" before the newline is no part of it.
    const std::size_t counted = length > 0 && from[length - 1] == '\r' ? length - 1 : length;
    if (counted > limits_.longestLine) {
      error_ = shown_ + " line " + std::to_string(lineNumber_ + 1) + " is longer than " +
               std::to_string(limits_.longestLine) + " bytes";
      return false;
    }
    if (newline || (atEnd_ && length > 0)) {
      line.assign(from, counted);
      start_ += newline ? length + 1 : length;
      ++lineNumber_;
      return true;
    }
    if (atEnd_) return false;
    if (!Fill() && !atEnd_) return false;
  }
}

}  // namespace gk
