/*
 * Returns the body's status, or reports a Failure and returns 1; other exceptions pass through.
 */
#include "shell/command_failure.h"

namespace zentab {

int runReportingFailure(const std::function<int()>& body,
                        const std::function<void(const Failure&)>& report) {
  try {
    return body();
  } catch (const Failure& failure) {
    report(failure);
    return 1;
  }
}

}  // namespace zentab
