// The one failure type. Whatever goes wrong in a file, a command line or the console travels as
// a Failure to the error report of the main flow, which ends the program. Four other places
// catch it because there a failure is the answer, not the end: K and U, where a trash or a
// record of deletes that cannot be used is why nothing was deleted or taken back; the shell's
// runReportingFailure, since a command line that fails is that command's business (its
// message and a status, as after any failed command, and the program goes on); --check-config,
// whose job is to report what would stop the program (a configuration that cannot be read, a
// program that cannot be looked up) rather than stop itself; and the edit's failureOf, around
// its own files in TMP and its reads of the reply, since an edit that cannot go on says where
// the text is and keeps it.
#pragma once

#include <stdexcept>

#include "base/bytes.h"

namespace zentab {

namespace err {
inline constexpr int kBadArgument = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kTextSpace = 14;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kWriteProtected = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kBadMedium = 72;
inline constexpr int kAccessDenied = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

class Failure : public std::runtime_error {
 public:
  // `where` is a short CP932 note that tells the user what the program was doing.
  Failure(int number, Bytes where);

  int number() const { return number_; }
  const Bytes& where() const { return where_; }
  // The message of the error table with its number, e.g. "ファイルが見つかりません(ERR=53)".
  Bytes message() const;

 private:
  int number_;
  Bytes where_;
};

// The message text of an error number, in CP932, with "(ERR=n)" appended.
Bytes errorMessage(int number);

}  // namespace zentab
