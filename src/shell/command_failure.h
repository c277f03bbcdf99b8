// The one place where the interpreter takes a failure of the file system as the business of
// the command that met it: the command ends with its message and a status, and the program
// goes on, as it would after any other command that failed.
#pragma once

#include <functional>

#include "base/failure.h"

namespace zentab {

int runReportingFailure(const std::function<int()>& body,
                        const std::function<void(const Failure&)>& report);

}  // namespace zentab
