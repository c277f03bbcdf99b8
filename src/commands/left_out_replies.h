// The ready replies that P did not read into the PAD, each named with the reason, shown below
// the rebuilt list before the quit question.
#pragma once

#include <vector>

#include "base/bytes.h"
#include "console/console.h"

namespace zentab {

struct LeftOutReply {
  Bytes dosPath;
  Bytes why;  // as the screen says it after the path
};

// From the console's cursor row down; nothing for none.
void showLeftOutReplies(Console& console, const std::vector<LeftOutReply>& replies);

}  // namespace zentab
