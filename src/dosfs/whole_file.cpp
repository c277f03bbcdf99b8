/*
 * Reads a host file into one byte string with plain system calls, and replaces one through
 * AtomicFileWriter. A read that a signal interrupts is simply tried again, and a failed open or
 * read hands its errno to throwHostError with a note naming the file.
 */
#include "dosfs/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

#include "base/failure.h"
#include "base/sjis.h"
#include "dosfs/host_errors.h"
#include "dosfs/text_writer.h"

namespace zentab {
namespace {

constexpr size_t kReadBytes = 64 * 1024;

Bytes readNote(const std::filesystem::path& hostPath) {
  // A path that has no CP932 form goes into the note with its host bytes.
  return sjis("ファイル ") + utf8ToCp932(hostPath.string()).value_or(hostPath.string()) +
         sjis(" を読むとき");
}

// Closes its descriptor on every way out.
struct Descriptor {
  int value;
  explicit Descriptor(int fd) : value(fd) {}
  ~Descriptor() { ::close(value); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
};

}  // namespace

Bytes readWholeFile(const std::filesystem::path& hostPath) {
  int opened;
  do {
    opened = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  } while (opened < 0 && errno == EINTR);
  if (opened < 0) throwHostError(errno, readNote(hostPath));
  // Taken over only after the check above, so close never gets a negative descriptor.
  Descriptor fd(opened);
  Bytes bytes;
  try {
    // A regular file's size spares the text its growing; the end is the read that finds it.
    struct stat info{};
    // The max_size test keeps reserve from throwing std::length_error, which the bad_alloc handler
    // below would not catch.
    if (::fstat(fd.value, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) < bytes.max_size()) {
      bytes.reserve(static_cast<size_t>(info.st_size));
    }
    char buffer[kReadBytes];
    for (;;) {
      ssize_t got = ::read(fd.value, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throwHostError(errno, readNote(hostPath));
      if (got == 0) break;
      bytes.append(buffer, static_cast<size_t>(got));
    }
  } catch (const std::bad_alloc&) {
    throw Failure(err::kTextSpace, readNote(hostPath));
  }
  return bytes;
}

void replaceWholeFile(const std::filesystem::path& hostPath, std::string_view bytes) {
  AtomicFileWriter file(hostPath);
  file.write(bytes);
  // Reached only when write did not throw.
  file.commit();
}

}  // namespace zentab
