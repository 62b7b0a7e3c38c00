// FolderLock: the claim of one running game on a data folder, an exclusive advisory lock
// (flock) on a small file in it, held for as long as the owner lives and let go by the
// operating system when the process ends, however it ends. A second game on the same folder
// cannot take it and so knows that it is not alone. Move-only.
#pragma once

#include <filesystem>
#include <string>

namespace gk {

class FolderLock {
 public:
  static constexpr const char* kFileName = "prefs.lock";

  enum class Outcome {
    kHeld,    // this process now holds the folder
    kTaken,   // another process holds it
    kNoLock,  // the lock file cannot be made (a read-only or failing disk); nothing is held
  };

  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  ~FolderLock();

  // Tries to take `folder` without waiting. `error` says why for kNoLock.
  [[nodiscard]] Outcome Take(const std::filesystem::path& folder, std::string& error);
  [[nodiscard]] bool held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;  // the open lock file while held
};

}  // namespace gk
