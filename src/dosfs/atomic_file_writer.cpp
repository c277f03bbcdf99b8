#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "base/failure.h"
#include "base/sjis.h"
#include "dosfs/host_errors.h"
#include "dosfs/temporary_files.h"
#include "dosfs/text_writer.h"

namespace zentab {
namespace fs = std::filesystem;
namespace {

constexpr size_t kBufferBytes = 1024 * 1024;
// A piece this large goes out from where it lies, together with what is pending, in one call.
constexpr size_t kDirectBytes = 64 * 1024;
constexpr int kMaxLinks = 40;  // as the kernel allows
// A durable file's bytes are sent on their way to the disk in steps of this size while the
// rest is still being written, so that the fsync of the commit waits only for the last step.
constexpr off_t kWritebackStep = 4 * 1024 * 1024;

Bytes noteFor(const Bytes& name) {
  return sjis("ファイル ") + name + sjis(" に書き込むとき");
}

Bytes displayName(const fs::path& hostPath) {
  return utf8ToCp932(hostPath.string()).value_or(hostPath.string());
}

// The kernel's protected_symlinks rule, which following links by hand would bypass: in a
// sticky world-writable directory such as /tmp, a link planted by another user is not
// followed, or a TMP of /tmp/ would let anyone aim a working copy at any file of ours.
bool mayFollow(const fs::path& link) {
  struct stat linkStat{};
  struct stat directoryStat{};
  if (::lstat(link.c_str(), &linkStat) != 0) return true;
  fs::path directory = link.has_parent_path() ? link.parent_path() : fs::path(".");
  if (::stat(directory.c_str(), &directoryStat) != 0) return true;
  bool shared = (directoryStat.st_mode & S_ISVTX) != 0 && (directoryStat.st_mode & S_IWOTH) != 0;
  return !shared || linkStat.st_uid == ::geteuid() || linkStat.st_uid == directoryStat.st_uid;
}

// The file that a chain of symbolic links names, which need not exist yet.
fs::path followLinks(fs::path path, const Bytes& note) {
  for (int hops = 0;; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    if (hops == kMaxLinks) throw Failure(err::kPathNotFound, note);
    if (!mayFollow(path)) throw Failure(err::kAccessDenied, note);
    fs::path target = fs::read_symlink(path, error);
    if (error) throwHostError(error.value(), note, HostAct::kWrite);
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
}

mode_t newFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0644 & ~mask;
}

// Writes both pieces, the first before the second.
void writeAll(int fd, std::string_view first, std::string_view second, const Bytes& note) {
  while (!first.empty() || !second.empty()) {
    iovec pieces[2] = {{const_cast<char*>(first.data()), first.size()},
                       {const_cast<char*>(second.data()), second.size()}};
    ssize_t count = ::writev(fd, pieces, 2);
    if (count < 0) {
      if (errno == EINTR) continue;
      throwHostError(errno, note, HostAct::kWrite);
    }
    auto done = static_cast<size_t>(count);
    size_t fromFirst = std::min(done, first.size());
    first.remove_prefix(fromFirst);
    second.remove_prefix(done - fromFirst);
  }
}

fs::path directoryOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Closes its descriptor on every way out, a failing constructor included.
struct Descriptor {
  int value = -1;
  Descriptor() = default;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (value >= 0) ::close(value);
  }
};

// Removes the temporary file unless it has become the target.
struct TemporaryName {
  fs::path path;
  bool kept = false;
  TemporaryName() = default;
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
  ~TemporaryName() {
    if (!kept && !path.empty()) ::unlink(path.c_str());
  }
};

}  // namespace

struct AtomicFileWriter::State {
  Bytes note;
  fs::path target;
  TemporaryName temporary;  // no path when the target is written in place
  Descriptor fd;
  bool committed = false;
  std::string pending;
  bool durable;
  bool replacing = false;  // a file of that name was there when the writing began
  off_t written = 0;       // bytes handed to the temporary file
  off_t writtenBack = 0;   // of which the disk has been asked to take

  State(const fs::path& hostPath, Bytes noteIn, bool durableIn)
      : note(std::move(noteIn)), durable(durableIn) {
    target = followLinks(hostPath, note);
    struct stat info{};
    bool existing = ::stat(target.c_str(), &info) == 0;
    if (existing && !S_ISREG(info.st_mode)) {
      // A device or a pipe cannot be replaced by a file; it takes the bytes itself.
      openInPlace();
      return;
    }
    replacing = existing;
    // The directory may let us replace a file that we may not write; that file stays.
    if (existing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      throwHostError(errno, note, HostAct::kWrite);
    }
    removeStaleTemporaries(directoryOf(target));
    std::string pattern = temporaryPattern(directoryOf(target));
    fd.value = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd.value < 0) throwHostError(errno, note, HostAct::kWrite);
    temporary.path = pattern;
    if (existing && (info.st_uid != ::geteuid() || info.st_gid != ::getegid())) {
      // Only root may give the file back to its owner; anyone else's copy stays theirs.
      if (::fchown(fd.value, info.st_uid, info.st_gid) != 0 && errno != EPERM) {
        throwHostError(errno, note, HostAct::kWrite);
      }
    }
    if (::fchmod(fd.value, existing ? (info.st_mode & 07777) : newFileMode()) != 0) {
      throwHostError(errno, note, HostAct::kWrite);
    }
    pending.reserve(kBufferBytes);
  }

  void openInPlace() {
    do {
      fd.value = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    } while (fd.value < 0 && errno == EINTR);
    if (fd.value < 0) throwHostError(errno, note, HostAct::kWrite);
  }

  void write(std::string_view bytes) {
    if (committed) throw Failure(err::kDeviceError, note);
    if (bytes.size() >= kDirectBytes) {
      writeAll(fd.value, pending, bytes, note);
      written += static_cast<off_t>(pending.size() + bytes.size());
      pending.clear();
      startWriteback();
      return;
    }
    if (pending.size() + bytes.size() > kBufferBytes) flush();
    pending.append(bytes);
  }

  void flush() {
    writeAll(fd.value, pending, {}, note);
    written += static_cast<off_t>(pending.size());
    pending.clear();
    startWriteback();
  }

  // Only a start: the pages go to the disk while we go on. Errors are the fsync's to report.
  void startWriteback() {
#if defined(SYNC_FILE_RANGE_WRITE)
    if (!durable || temporary.path.empty() || written - writtenBack < kWritebackStep) return;
    ::sync_file_range(fd.value, writtenBack, written - writtenBack, SYNC_FILE_RANGE_WRITE);
    writtenBack = written;
#endif
  }

  void commit() {
    if (committed) return;
    flush();
    if (temporary.path.empty()) {
      committed = true;
      return;
    }
    if (durable && ::fsync(fd.value) != 0) throwHostError(errno, note, HostAct::kWrite);
    int closing = std::exchange(fd.value, -1);
    if (::close(closing) != 0 && errno != EINTR) throwHostError(errno, note, HostAct::kWrite);
    if (!exchanged() && ::rename(temporary.path.c_str(), target.c_str()) != 0) {
      throwHostError(errno, note, HostAct::kWrite);
    }
    temporary.kept = true;
    committed = true;
    if (durable) syncDirectory();
  }

  // A scratch file trades places with the file it replaces, which is removed after: the same
  // replacement at one moment as a rename over it, but ext4 sends a file renamed over another
  // to the disk first (milliseconds, at every start for the listing), which scratch needs not.
  bool exchanged() const {
#if defined(RENAME_EXCHANGE)
    if (durable || !replacing) return false;
    const char* from = temporary.path.c_str();
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) return false;
    if (::unlink(from) == 0) return true;
    // What took the old file's place since it was looked at is no file to remove: it goes
    // back, and the rename reports it.
    ::renameat2(AT_FDCWD, from, AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
#endif
    return false;
  }

  // Makes the rename itself durable; the new file is complete either way, so a directory
  // that cannot be synchronised is no failure.
  void syncDirectory() const {
    int directory = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return;
    ::fsync(directory);
    ::close(directory);
  }
};

AtomicFileWriter::AtomicFileWriter(const DosFileSystem& fs, const Bytes& dosPath,
                                   Durability durability) {
  Bytes note = noteFor(dosPath);
  state_ =
      std::make_unique<State>(fs.hostPath(dosPath, note), note, durability == Durability::kDurable);
}

AtomicFileWriter::AtomicFileWriter(const fs::path& hostPath, Durability durability)
    : state_(std::make_unique<State>(hostPath, noteFor(displayName(hostPath)),
                                     durability == Durability::kDurable)) {}

AtomicFileWriter::~AtomicFileWriter() = default;

void AtomicFileWriter::write(std::string_view bytes) {
  state_->write(bytes);
}

void AtomicFileWriter::writeLine(std::string_view line) {
  state_->write(line);
  state_->write("\r\n");
}

void AtomicFileWriter::commit() {
  state_->commit();
}

}  // namespace zentab
