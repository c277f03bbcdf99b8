// An advisory lock (flock) on a file or a directory, held while the object lives and given up
// by the system when the process ends, however it ends. Two ZENTABs at work on one reply
// directory take turns through a lock on the directory itself: opened read-only, it can be
// taken where the directory cannot be written, and it is the same whatever TMP each uses.
#pragma once

#include <filesystem>
#include <optional>

namespace zentab {

class FileLock {
 public:
  enum class Kind { kFile, kDirectory };

  // The lock at once, or nothing: `error` is then EWOULDBLOCK when another holds it, else why
  // the path could not be opened. A file that another replaced by a rename while the lock was
  // taken is locked anew under its new self, so that the lock is on what the path names.
  static std::optional<FileLock> tryLock(const std::filesystem::path& path, Kind kind, int& error);
  // Whether someone else holds the lock on the file at `path` now (never for a missing file).
  static bool heldElsewhere(const std::filesystem::path& path);

  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace zentab
