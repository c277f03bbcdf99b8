/*
 * Decides whether the directory behind a TMP prefix is used directly or needs a per-user directory
 * inside it. tmpPlaceOf only looks and fills a TmpPlace; enterTmpPlace starts from that result,
 * throws on a fault it cannot mend, and otherwise has the directory made. Where TMP is not shared
 * both return early, with the private fields at their defaults.
 */
#include "dosfs/private_tmp.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "base/failure.h"
#include "base/sjis.h"
#include "dosfs/dos_path_parts.h"
#include "dosfs/file_trust.h"

namespace zentab {
namespace fs = std::filesystem;

TmpPlace tmpPlaceOf(const DosFileSystem& fs, const Bytes& prefix) {
  TmpPlace place;
  // The prefix names its directory as the names joined to it do.
  auto listing = fs.findHostPath(prefix + "UPFILE.TMP");
  std::error_code error;
  // With the error code, a look that fails counts as no directory instead of throwing.
  if (!listing || !fs::is_directory(listing->parent_path(), error)) return place;
  place.directory = listing->parent_path();
  place.shared = othersMayWrite(*place.directory);
  if (!place.shared) return place;
  const std::string name = "zentab-" + std::to_string(::geteuid());
  // A name glued to the directory's stays glued to the names inside.
  const PathParts parts = splitLastPart(prefix);
  const bool slashes = !parts.directory.empty() && parts.directory.back() == '/';
  place.privateDirectory = *place.directory / name;
  // With parts.directory "T/", parts.last "AB" and user id 1000 this gives "T/zentab-1000/AB";
  // where parts.directory does not end in a slash, the separator is a backslash.
  place.privatePrefix = parts.directory + name + (slashes ? "/" : "\\") + parts.last;
  place.fault = privateDirectoryFault(place.privateDirectory);
  return place;
}

const char* privateDirectoryState(PrivateDirectoryFault fault) {
  switch (fault) {
    case PrivateDirectoryFault::kNone:
      return "the user's alone";
    case PrivateDirectoryFault::kMissing:
      return "made at the start, mode 0700";
    case PrivateDirectoryFault::kLink:
      return "a symbolic link";
    case PrivateDirectoryFault::kNotDirectory:
      return "not a directory";
    case PrivateDirectoryFault::kOtherOwner:
      return "another user's";
    case PrivateDirectoryFault::kOpen:
      return "open to others";
  }
  return "";
}

TmpPlace enterTmpPlace(const DosFileSystem& fs, const Bytes& prefix) {
  TmpPlace place = tmpPlaceOf(fs, prefix);
  if (!place.shared) return place;
  const char* why = nullptr;
  switch (place.fault) {
    case PrivateDirectoryFault::kLink:
      why = " はシンボリックリンクです";
      break;
    case PrivateDirectoryFault::kNotDirectory:
      why = " はディレクトリではありません";
      break;
    case PrivateDirectoryFault::kOtherOwner:
      why = " は他のユーザーのものです";
      break;
    case PrivateDirectoryFault::kOpen:
      why = " は他のユーザーにも開かれています";
      break;
    // kMissing is no reason to refuse: the directory is made below.
    default:
      break;
  }
  if (why != nullptr) {
    const Bytes shown =
        utf8ToCp932(place.privateDirectory.string()).value_or(place.privateDirectory.string());
    throw Failure(err::kAccessDenied,
                  sjis("TMP は他のユーザーも書き込めるので ZENTAB はその中の自分だけの"
                       "ディレクトリで働きますが、") +
                      shown + sjis(why) + sjis("。TMP に自分だけのディレクトリを指定してください"));
  }
  // Checks again what is there now, so a fault that arose since tmpPlaceOf looked still ends in a
  // Failure.
  ensurePrivateDirectory(place.privateDirectory);
  // Reached only when the call above did not throw, so a kMissing found earlier no longer holds.
  place.fault = PrivateDirectoryFault::kNone;
  return place;
}

}  // namespace zentab
