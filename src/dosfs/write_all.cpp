/*
 * Loops over short writes until the text is used up.
 */
#include "dosfs/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace zentab {

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return errno;
    // Of 10 bytes with 4 written, 6 remain.
    bytes.remove_prefix(static_cast<size_t>(wrote));
  }
  return 0;
}

}  // namespace zentab
