// DIR path: the listing of a directory, or of the files of a directory that match a name
// with wildcards. Only names DOS can see are listed, "." and ".." included. The header and
// summary lines keep a blank at byte 10 so that a reader looking for an extension there finds
// only the lines of files.
#include <sys/statvfs.h>

#include <system_error>

#include "dosfs/dos_name.h"
#include "dosfs/dos_path_parts.h"
#include "shell/builtins.h"
#include "shell/dos_pattern.h"
#include "shell/listing_format.h"
#include "shell/shell_messages.h"

namespace zentab {

namespace {

struct DirRequest {
  Bytes directory;  // DOS path of the directory listed
  Bytes pattern;    // the names to list; empty for all
};

std::uintmax_t freeBytes(const std::filesystem::path& directory) {
  struct statvfs info{};
  if (statvfs(directory.c_str(), &info) != 0) return 0;
  return static_cast<std::uintmax_t>(info.f_bavail) * info.f_frsize;
}

// DIR ABC lists ABC.* as DOS does; "ABC." names the file without an extension.
Bytes dirPattern(const Bytes& last) {
  return last.find('.') == Bytes::npos ? last + ".*" : last;
}

// The listing becomes the output without a copy, which for a crowded directory is the largest
// piece of memory the list build takes.
void handOver(Bytes& output, Bytes& listing) {
  if (output.empty()) {
    output.swap(listing);
  } else {
    output += listing;
  }
}

}  // namespace

void reportFailureInListing(BuiltinContext& context, const Failure& failure) {
  if (failure.number() == err::kPathNotFound || failure.number() == err::kFileNotFound) {
    appendLine(context.output, shell_text::kDirNotFound);
  } else {
    appendLine(context.output, noteLine(shell_text::kDirError, failure.message()));
  }
}

int runDir(BuiltinContext& context) {
  Bytes path =
      context.arguments.empty() ? Bytes() : withoutTrailingSeparators(context.arguments[0]);
  PathParts parts = splitLastPart(path);
  DirRequest request{path.empty() ? Bytes(".") : path, {}};
  if (holdsWildcard(parts.last)) {
    request = {directoryPath(parts), dirPattern(parts.last)};
  } else if (!path.empty()) {
    std::error_code ignored;
    auto host = context.fs.findHostPath(path);
    auto status = host ? std::filesystem::status(*host, ignored) : std::filesystem::file_status();
    if (!std::filesystem::exists(status)) {
      appendLine(context.output, shell_text::kDirNotFound);
      return 1;
    }
    if (!std::filesystem::is_directory(status)) request = {directoryPath(parts), parts.last};
  }

  // The listing is the command's output only once the directory could be read.
  Bytes listing;
  if (startsWithDrive(request.directory)) {
    appendLine(listing,
               noteLine("Volume in",
                        "drive " + upperAscii(request.directory.substr(0, 1)) + " has no label"));
  }
  appendLine(listing, noteLine("Directory", "of " + request.directory));
  std::uintmax_t files = 0;
  std::uintmax_t directories = 0;
  std::uintmax_t bytes = 0;
  context.fs.forEachDirectoryEntry(request.directory, [&](const DirectoryEntry& entry) {
    if (!request.pattern.empty() &&
        !matchesPattern(request.pattern, {entry.name, entry.extension})) {
      return;
    }
    appendLine(listing, entryLine(entry, localTimeOf(entry.modified)));
    if (entry.directory) {
      ++directories;
    } else {
      ++files;
      bytes += entry.size;
    }
  });
  if (files + directories == 0) {
    appendLine(listing, shell_text::kDirNotFound);
    handOver(context.output, listing);
    return 1;
  }
  appendLine(listing, filesSummaryLine(files, bytes));
  appendLine(listing, directoriesSummaryLine(directories,
                                             freeBytes(context.fs.hostPath(request.directory))));
  handOver(context.output, listing);
  return 0;
}

}  // namespace zentab
