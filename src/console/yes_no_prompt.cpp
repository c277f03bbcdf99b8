// The yes/no question on row 24: the arrows switch the default that RETURN takes.
#include "console/yes_no_prompt.h"

#include "console/keys.h"
#include "console/screen_frame.h"

namespace zentab {

void askYesNo(Console& console, YesNoPrompt& prompt, Bytes& lastKey) {
  prompt.shownText = prompt.promptYesText;
  for (;;) {
    console.locate(24, 5);
    console.setColor(6);
    console.print(leftText(prompt.shownText + Bytes(20, ' '), 40));
    lastKey = waitForKey(console);
    if (lastKey == keys::kLeft || lastKey == keys::kRight) {
      prompt.shownText =
          prompt.shownText == prompt.promptYesText ? prompt.promptNoText : prompt.promptYesText;
    } else if (lastKey == "Y" || lastKey == "y" || lastKey == keys::kKanaY) {
      prompt.answer = "Yes";
      return;
    } else if (lastKey == "N" || lastKey == "n" || lastKey == keys::kKanaN ||
               lastKey == keys::kEscape) {
      prompt.answer = "No";
      return;
    } else if (lastKey == keys::kReturn) {
      prompt.answer = prompt.shownText == prompt.promptYesText ? "Yes" : "No";
      return;
    }
  }
}

}  // namespace zentab
