#include "dosfs/host_errors.h"

#include <cerrno>

namespace zentab {

int errorNumberFor(int errnoValue, HostAct act) {
  switch (errnoValue) {
    case ENOENT:
      // A name that is missing where a file is to be created can only be its directory.
      return act == HostAct::kWrite ? err::kPathNotFound : err::kFileNotFound;
    case ENOTDIR:
      return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return err::kAccessDenied;
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
      return err::kWriteProtected;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return err::kBadFileName;
    case ENOSPC:
    case EDQUOT:
      return err::kDiskFull;
    case ENOMEM:
      return err::kTextSpace;
    default:
      return err::kDeviceError;
  }
}

void throwHostError(int errnoValue, Bytes where, HostAct act) {
  throw Failure(errorNumberFor(errnoValue, act), std::move(where));
}

}  // namespace zentab
