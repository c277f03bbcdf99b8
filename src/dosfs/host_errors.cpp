// The causes DOS knows keep their numbers in every act. A file that cannot be read for any
// other reason (a link loop, a name too long, too many open files) is one DOS could not find:
// 53. Writing, renaming and removing have no such catch-all; what DOS has no word for there
// is a device error.
#include "dosfs/host_errors.h"

#include <cerrno>

namespace zentab {

int errorNumberFor(int errnoValue, HostAct act) {
  switch (errnoValue) {
    case ENOENT:
    case ELOOP:  // a name that leads nowhere, like a missing one
      // A name that is missing where a file is to be created can only be its directory.
      return act == HostAct::kWrite ? err::kPathNotFound : err::kFileNotFound;
    case ENOTDIR:
      return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return err::kAccessDenied;
    case EEXIST:
    case ENOTEMPTY:
      // DOS refuses a new name that is taken as it refuses access.
      if (act != HostAct::kRead) return err::kAccessDenied;
      break;
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
      return err::kWriteProtected;
    case EINVAL:
    case EILSEQ:
      return err::kBadFileName;
    case ENAMETOOLONG:
      if (act != HostAct::kRead) return err::kBadFileName;
      break;
    case ENOSPC:
    case EDQUOT:
      return err::kDiskFull;
    case EFBIG:
      if (act == HostAct::kWrite) return err::kDiskFull;
      break;
    case EIO:
      return err::kDeviceError;
    case ENOMEM:
      return err::kTextSpace;
    default:
      break;
  }
  return act == HostAct::kRead ? err::kFileNotFound : err::kDeviceError;
}

void throwHostError(int errnoValue, Bytes where, HostAct act) {
  throw Failure(errorNumberFor(errnoValue, act), std::move(where));
}

}  // namespace zentab
