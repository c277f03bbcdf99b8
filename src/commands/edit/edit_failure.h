// The one place where the edit takes a failure of the file system as its own answer rather
// than the program's end: a working copy or record in TMP that cannot be read or written, a
// reply that cannot be read back. The edit says so and stops with the edit kept; a failure
// anywhere else still ends the program through the error report.
#pragma once

#include <optional>
#include <utility>

#include "base/failure.h"

namespace zentab {

// Runs `act`; the Failure it threw, or nothing.
template <typename Act>
std::optional<Failure> failureOf(Act&& act) {
  try {
    std::forward<Act>(act)();
  } catch (const Failure& failure) {
    return failure;
  }
  return std::nullopt;
}

}  // namespace zentab
