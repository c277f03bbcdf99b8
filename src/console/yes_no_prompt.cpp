// The yes/no question on row 24: the arrows switch the default that RETURN takes.
#include "console/yes_no_prompt.h"

#include <algorithm>

#include "console/keys.h"
#include "console/screen_frame.h"

namespace zentab {

void askYesNo(Console& console, YesNoPrompt& prompt, Bytes& lastKey, YesNoStart start) {
  prompt.shownText = start == YesNoStart::Yes ? prompt.promptYesText : prompt.promptNoText;
  // A question longer than the usual field is shown whole, its other form wiped alike.
  size_t width = std::max<size_t>({40, prompt.promptYesText.size(), prompt.promptNoText.size()});
  for (;;) {
    console.locate(24, 5);
    console.setColor(6);
    console.print(leftText(prompt.shownText + Bytes(width, ' '), static_cast<int>(width)));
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
