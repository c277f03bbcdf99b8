// Preloaded into a kill-point run where strace cannot trace it: counts the run's file calls
// between its two marks and ends it with SIGKILL at the Nth, before that call is made.
//   ZENTAB_KILLPOINT_LOG=FILE  the name of each counted call, a line each, then "done"
//   ZENTAB_KILLPOINT_AT=N      SIGKILL at the Nth counted call
//   ZENTAB_KILLPOINT_PROBE=1   access() of the probe path succeeds, to show the library is in
// Only the process that made the first mark counts, and only its main thread: a program it
// starts (an editor) and the helper threads are left alone. The library takes itself out of
// LD_PRELOAD at once, so that the programs the run starts never load it.
#undef _FORTIFY_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace {

// These must match kArmPath, kDonePath and kProbePath in kill_method.h letter for letter: mark()
// compares whole strings, and a path changed on one side only would go on to the real access().
constexpr const char* kArm = "/zentab-killpoint-arm";
constexpr const char* kDone = "/zentab-killpoint-done";
constexpr const char* kProbe = "/zentab-killpoint-probe";

// One set for the whole process, filled in by setUp() and mark() and read by count(). A killAt of
// 0 kills nowhere, because calls is raised before it is compared and is then at least 1.
struct Counter {
  bool armed = false;
  // A Linux thread id. On the main thread it equals the process id, which count() relies on when
  // it kills.
  pid_t owner = 0;
  long calls = 0;
  long killAt = 0;
  int log = -1;
  bool probe = false;
};

// Its members start from constants, so it is ready before setUp() runs and no later initialization
// resets it.
Counter counter;

// Finds the next definition after this library; calling the function by its plain name would come
// back to the wrapper. The cast checks nothing, so Function must be the exact pointer type.
template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Writes through the next write(), since the wrapper would call count(), which logs again, without
// end. Nothing is buffered here, so lines written before a SIGKILL are already in the file.
void logLine(const char* text) {
  if (counter.log < 0) return;
  static auto realWrite = real<ssize_t (*)(int, const void*, size_t)>("write");
  realWrite(counter.log, text, strlen(text));
  realWrite(counter.log, "\n", 1);
}

// Called by a wrapper before it makes its call. With killAt 3, calls 1 and 2 are logged and made;
// call 3 is logged and then killed, so the last line of the log names a call that never took
// place.
void count(const char* name) {
  // A child made by fork() inherits an armed counter, but its thread id differs from owner, as do
  // those of the other threads, so their calls pass uncounted.
  if (!counter.armed || syscall(SYS_gettid) != counter.owner) return;
  ++counter.calls;
  logLine(name);
  if (counter.calls == counter.killAt) syscall(SYS_kill, counter.owner, SIGKILL);
}

// The marks; true when the path was one.
bool mark(const char* path, int& result) {
  if (path == nullptr) return false;
  if (strcmp(path, kArm) == 0) {
    counter.armed = true;
    counter.owner = static_cast<pid_t>(syscall(SYS_gettid));
    counter.calls = 0;
    if (const char* file = getenv("ZENTAB_KILLPOINT_LOG")) {
      // Counting is already on, so the log is opened through the next open() to keep it from being
      // call 1. O_CLOEXEC keeps the descriptor out of programs the run starts. A failed open gives
      // -1, which logLine() skips.
      static auto realOpen = real<int (*)(const char*, int, ...)>("open");
      counter.log = realOpen(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
  } else if (strcmp(path, kDone) == 0) {
    // Written only after an arm mark, so a log that ends in this line shows that the run reached
    // both marks.
    if (counter.armed) logLine("done");
    counter.armed = false;
  } else if (strcmp(path, kProbe) == 0 && counter.probe) {
    // Success for a path that need not exist is what tells probe() the library is loaded. Without
    // ZENTAB_KILLPOINT_PROBE the path goes on to the real access().
    result = 0;
    return true;
  } else {
    return false;
  }
  // The arm and done marks answer as for a missing file, so the caller sees an ordinary failed
  // access().
  errno = ENOENT;
  result = -1;
  return true;
}

// Runs when the library is loaded, before main(), so the settings are in place by the first mark.
// Text that is no number gives 0 from atol(), which kills nowhere.
__attribute__((constructor)) void setUp() {
  if (const char* at = getenv("ZENTAB_KILLPOINT_AT")) counter.killAt = atol(at);
  counter.probe = getenv("ZENTAB_KILLPOINT_PROBE") != nullptr;
  unsetenv("LD_PRELOAD");
}

}  // namespace

// Each wrapper counts its call, then makes it.
#define ZENTAB_PASS(ret, name, params, args)       \
  extern "C" ret name params {                     \
    count(#name);                                  \
    static auto next = real<ret(*) params>(#name); \
    return next args;                              \
  }

// open and its kin take a mode only when they create.
#define ZENTAB_OPEN(name, params, args)                              \
  extern "C" int name params {                                       \
    mode_t mode = 0;                                                 \
    if (flags & (O_CREAT | O_TMPFILE)) {                             \
      va_list list;                                                  \
      va_start(list, flags);                                         \
      mode = static_cast<mode_t>(va_arg(list, int));                 \
      va_end(list);                                                  \
    }                                                                \
    count(#name);                                                    \
    static auto next = real<int (*)(ZENTAB_OPEN_TYPES, ...)>(#name); \
    return next args;                                                \
  }

// The fixed parameters of the real function. ZENTAB_OPEN names this macro in its body and expands
// it at each use, so the definition in force at that use counts: two types for open, three for
// openat.
#define ZENTAB_OPEN_TYPES const char*, int
ZENTAB_OPEN(open, (const char* path, int flags, ...), (path, flags, mode))
ZENTAB_OPEN(open64, (const char* path, int flags, ...), (path, flags, mode))
#undef ZENTAB_OPEN_TYPES
#define ZENTAB_OPEN_TYPES int, const char*, int
ZENTAB_OPEN(openat, (int at, const char* path, int flags, ...), (at, path, flags, mode))
ZENTAB_OPEN(openat64, (int at, const char* path, int flags, ...), (at, path, flags, mode))
#undef ZENTAB_OPEN_TYPES

ZENTAB_PASS(int, creat, (const char* path, mode_t mode), (path, mode))
ZENTAB_PASS(ssize_t, read, (int fd, void* buffer, size_t size), (fd, buffer, size))
ZENTAB_PASS(ssize_t, write, (int fd, const void* buffer, size_t size), (fd, buffer, size))
ZENTAB_PASS(ssize_t, pread, (int fd, void* buffer, size_t size, off_t at), (fd, buffer, size, at))
ZENTAB_PASS(ssize_t, pread64, (int fd, void* buffer, size_t size, off_t at), (fd, buffer, size, at))
ZENTAB_PASS(ssize_t, pwrite, (int fd, const void* buffer, size_t size, off_t at),
            (fd, buffer, size, at))
ZENTAB_PASS(ssize_t, pwrite64, (int fd, const void* buffer, size_t size, off_t at),
            (fd, buffer, size, at))
ZENTAB_PASS(ssize_t, readv, (int fd, const struct iovec* parts, int pieces), (fd, parts, pieces))
ZENTAB_PASS(ssize_t, writev, (int fd, const struct iovec* parts, int pieces), (fd, parts, pieces))
ZENTAB_PASS(int, close, (int fd), (fd))
ZENTAB_PASS(int, fsync, (int fd), (fd))
ZENTAB_PASS(int, fdatasync, (int fd), (fd))
ZENTAB_PASS(int, ftruncate, (int fd, off_t size), (fd, size))
ZENTAB_PASS(int, fchmod, (int fd, mode_t mode), (fd, mode))
ZENTAB_PASS(int, fchown, (int fd, uid_t user, gid_t group), (fd, user, group))
// The function shares its name with fcntl.h's struct.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
ZENTAB_PASS(int, flock, (int fd, int operation), (fd, operation))
#pragma GCC diagnostic pop
ZENTAB_PASS(off_t, lseek, (int fd, off_t offset, int whence), (fd, offset, whence))
ZENTAB_PASS(int, rename, (const char* from, const char* to), (from, to))
ZENTAB_PASS(int, renameat, (int fromAt, const char* from, int toAt, const char* to),
            (fromAt, from, toAt, to))
ZENTAB_PASS(int, renameat2,
            (int fromAt, const char* from, int toAt, const char* to, unsigned int flags),
            (fromAt, from, toAt, to, flags))
ZENTAB_PASS(int, unlink, (const char* path), (path))
ZENTAB_PASS(int, unlinkat, (int at, const char* path, int flags), (at, path, flags))
ZENTAB_PASS(int, link, (const char* from, const char* to), (from, to))
ZENTAB_PASS(int, linkat, (int fromAt, const char* from, int toAt, const char* to, int flags),
            (fromAt, from, toAt, to, flags))
ZENTAB_PASS(int, symlink, (const char* target, const char* path), (target, path))
ZENTAB_PASS(int, mkdir, (const char* path, mode_t mode), (path, mode))
ZENTAB_PASS(int, mkdirat, (int at, const char* path, mode_t mode), (at, path, mode))
ZENTAB_PASS(int, rmdir, (const char* path), (path))
ZENTAB_PASS(int, chmod, (const char* path, mode_t mode), (path, mode))
ZENTAB_PASS(int, stat, (const char* path, struct stat* status), (path, status))
ZENTAB_PASS(int, lstat, (const char* path, struct stat* status), (path, status))
ZENTAB_PASS(int, fstat, (int fd, struct stat* status), (fd, status))
ZENTAB_PASS(int, fstatat, (int at, const char* path, struct stat* status, int flags),
            (at, path, status, flags))
ZENTAB_PASS(ssize_t, readlink, (const char* path, char* buffer, size_t size), (path, buffer, size))
ZENTAB_PASS(DIR*, opendir, (const char* path), (path))
ZENTAB_PASS(DIR*, fdopendir, (int fd), (fd))
ZENTAB_PASS(struct dirent*, readdir, (DIR * directory), (directory))
ZENTAB_PASS(int, closedir, (DIR * directory), (directory))
ZENTAB_PASS(int, mkostemp, (char* pattern, int flags), (pattern, flags))
ZENTAB_PASS(int, mkstemp, (char* pattern), (pattern))
ZENTAB_PASS(char*, realpath, (const char* path, char* resolved), (path, resolved))
ZENTAB_PASS(int, truncate, (const char* path, off_t size), (path, size))
ZENTAB_PASS(int, utimensat, (int at, const char* path, const struct timespec times[2], int flags),
            (at, path, times, flags))

extern "C" int access(const char* path, int how) {
  int result = 0;
  // Marks come before the count. The other way round, the done mark would count as one more call
  // and a run could be killed at it.
  if (mark(path, result)) return result;
  count("access");
  static auto next = real<int (*)(const char*, int)>("access");
  return next(path, how);
}

// The marks are absolute paths, so the directory descriptor plays no part in them.
extern "C" int faccessat(int at, const char* path, int how, int flags) {
  int result = 0;
  if (mark(path, result)) return result;
  count("faccessat");
  static auto next = real<int (*)(int, const char*, int, int)>("faccessat");
  return next(at, path, how, flags);
}
