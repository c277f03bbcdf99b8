// COPY source [destination]: copies files byte for byte. A destination that is a directory
// receives each file under its own name; otherwise the destination is the file itself. The
// copy replaces an existing file atomically, so a failure leaves the old one whole; a
// symbolic link as the destination is kept and the file it names replaced. Without a
// destination the file goes to the current directory.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "dosfs/dos_name.h"
#include "dosfs/dos_path_parts.h"
#include "dosfs/host_errors.h"
#include "dosfs/text_writer.h"
#include "shell/builtins.h"
#include "shell/file_matches.h"
#include "shell/listing_format.h"
#include "shell/shell_messages.h"

namespace zentab {

using namespace shell_text;

namespace {

class OpenFile {
 public:
  explicit OpenFile(const std::filesystem::path& path)
      : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Copies one file; 0 or the errno of a failed read. The writer's own failures travel on.
int copyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  OpenFile source(from);
  if (source.fd() < 0) return errno;
  AtomicFileWriter writer(to);
  char buffer[65536];
  for (;;) {
    ssize_t got = read(source.fd(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    writer.write(std::string_view(buffer, static_cast<size_t>(got)));
  }
  writer.commit();
  return 0;
}

struct Destination {
  Bytes dosPath;  // as written, without separators at its end
  std::filesystem::path hostPath;
  bool directory = false;
};

}  // namespace

int runCopy(BuiltinContext& context) {
  auto matches = matchingFiles(context.fs, context.arguments[0]);
  if (matches.empty()) {
    context.message(about(kFileNotFound, context.arguments[0]));
    return 1;
  }

  Bytes written = context.arguments.size() > 1 ? context.arguments[1] : Bytes();
  Destination destination{withoutTrailingSeparators(written), context.fs.currentDirectory(), true};
  if (!destination.dosPath.empty()) {
    std::error_code ignored;
    destination.hostPath = context.fs.hostPath(destination.dosPath);
    destination.directory = std::filesystem::is_directory(destination.hostPath, ignored);
  }
  // "B:\TMP\" promises a directory; never turn it into a file called TMP.
  if (!destination.directory && destination.dosPath != written) {
    context.message(about(errorMessage(err::kPathNotFound), written));
    return 1;
  }
  if (!destination.directory && matches.size() > 1) {
    context.message(about(kSeveralOntoOne, written));
    return 1;
  }

  // A file named without wildcards keeps the name as written, not the host's case of it: the
  // caller reaches the copy by that name, and a host path such as a TMP of /tmp/ goes to the
  // next program unchanged, where "abc.up" is not "ABC.UP".
  PathParts source = splitLastPart(context.arguments[0]);
  bool named = !holdsWildcard(source.last);
  int copied = 0;
  int status = 0;
  for (const FileMatch& match : matches) {
    std::filesystem::path target = destination.hostPath;
    if (destination.directory) {
      Bytes name = named ? trimDosPart(source.last) : dosNameOf(match.hostPath);
      target = destination.dosPath.empty()
                   ? context.fs.hostPath(name)
                   : context.fs.hostPath(joinDosPath(destination.dosPath, name));
    }
    std::error_code same;
    if (std::filesystem::equivalent(match.hostPath, target, same)) {
      context.message(about(kCopiedOntoItself, dosNameOf(match.hostPath)));
      status = 1;
      continue;
    }
    if (int error = copyFile(match.hostPath, target); error != 0) {
      context.message(about(errorMessage(errorNumberFor(error)), dosNameOf(match.hostPath)));
      status = 1;
      continue;
    }
    ++copied;
  }
  appendLine(context.output, countLine(copied, kFilesCopied));
  return status;
}

}  // namespace zentab
