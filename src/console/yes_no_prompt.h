// The yes/no question on row 24.
#pragma once

#include "base/bytes.h"
#include "console/console.h"

namespace zentab {

struct YesNoPrompt {
  Bytes promptYesText;  // the question showing "[y]"
  Bytes promptNoText;   // the same question showing "[n]"
  Bytes shownText;
  Bytes answer;  // "Yes" or "No"
};

// Which text the question shows first, and so what RETURN answers until an arrow switches it.
enum class YesNoStart { Yes, No };

// Asks the question; the last key read is left in `lastKey`. A click on the "[y]" or "y" of
// the question's last parenthesis answers Yes, on its "[n]" or "n" No.
void askYesNo(Console& console, YesNoPrompt& prompt, Bytes& lastKey,
              YesNoStart start = YesNoStart::Yes);

}  // namespace zentab
