/*
 * Takes a non-blocking exclusive flock and hands its descriptor to a FileLock, whose destructor
 * closes it and so ends the lock.
 */
#include "dosfs/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "dosfs/file_identity.h"

namespace zentab {

std::optional<FileLock> FileLock::tryLock(const std::filesystem::path& path, Kind kind,
                                          int& error) {
  const int flags = O_RDONLY | O_CLOEXEC | (kind == Kind::kDirectory ? O_DIRECTORY : 0);
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = open(path.c_str(), flags);
    if (fd < 0) {
      error = errno;
      return std::nullopt;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // errno is saved before close can change it; an interrupted call counts as a lock held
      // elsewhere.
      error = errno == EINTR ? EWOULDBLOCK : errno;
      close(fd);
      return std::nullopt;
    }
    auto locked = identityOf(fd);
    auto named = identityReached(path);
    // A rename between open and flock would leave the lock on a file the path no longer names;
    // then it is dropped and tried again, at most 8 times.
    if (locked && named && locked->sameFile(*named)) {
      error = 0;
      return FileLock(fd);
    }
    close(fd);
    if (!named) {
      error = ENOENT;
      return std::nullopt;
    }
  }
  error = EWOULDBLOCK;
  return std::nullopt;
}

bool FileLock::heldElsewhere(const std::filesystem::path& path) {
  int error = 0;
  // A lock won here is released at once, with the temporary.
  return !tryLock(path, Kind::kFile, error) && error == EWOULDBLOCK;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace zentab
