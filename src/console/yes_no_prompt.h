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

  bool saidYes() const { return answer == "Yes"; }
};

// Which text the question shows first, and so what RETURN answers until an arrow switches it.
enum class YesNoStart { Yes, No };

// Asks the question; the last key read is left in `lastKey`. A click on the "[y]" or "y" of
// the question's last parenthesis answers Yes, on its "[n]" or "n" No.
void askYesNo(Console& console, YesNoPrompt& prompt, Bytes& lastKey,
              YesNoStart start = YesNoStart::Yes);

// The way the screens ask: `question` (CP932) with " ([y]/n)" or " (y/[n])" after it, asked
// by askYesNo from `start`. True for Yes.
bool askQuestion(Console& console, YesNoPrompt& prompt, Bytes& lastKey, const Bytes& question,
                 YesNoStart start = YesNoStart::Yes);

}  // namespace zentab
