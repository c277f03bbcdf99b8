// The yes/no question on row 24: the arrows switch the default that RETURN takes.
#include "console/yes_no_prompt.h"

#include <algorithm>
#include <optional>

#include "base/sjis.h"
#include "console/keys.h"
#include "console/screen_frame.h"
#include "console/screen_layout.h"

namespace zentab {

namespace {

constexpr int kRow = kQuestionRow;
constexpr int kColumn = 5;

// The answer a click at `column` of the question gives: on "y" or "[y]", on "n" or "[n]" in
// the last parenthesis of the text shown. (Neither byte can be the second of a double-byte
// character.)
std::optional<bool> answerAt(const Bytes& shown, int column) {
  size_t open = shown.rfind('(');
  if (open == Bytes::npos) return std::nullopt;
  size_t slash = shown.find('/', open);
  size_t close = slash == Bytes::npos ? Bytes::npos : shown.find(')', slash);
  if (close == Bytes::npos) return std::nullopt;
  auto at = static_cast<size_t>(column - kColumn);
  if (column < kColumn) return std::nullopt;
  if (at > open && at < slash) return true;
  if (at > slash && at < close) return false;
  return std::nullopt;
}

// The answer of a click on the question, if it gives one.
std::optional<bool> answerOfClick(const MouseEvent& mouse, const Bytes& shown) {
  if (mouse.kind != MouseEvent::Kind::Press || mouse.button != 0 || mouse.row != kRow) {
    return std::nullopt;
  }
  return answerAt(shown, mouse.column);
}

bool isYesKey(const Bytes& key) {
  return key == "Y" || key == "y" || key == keys::kKanaY;
}

bool isNoKey(const Bytes& key) {
  return key == "N" || key == "n" || key == keys::kKanaN || key == keys::kEscape;
}

}  // namespace

void askYesNo(Console& console, YesNoPrompt& prompt, Bytes& lastKey, YesNoStart start) {
  prompt.shownText = start == YesNoStart::Yes ? prompt.promptYesText : prompt.promptNoText;
  // A question longer than the usual field is shown whole, its other form wiped alike.
  size_t width = std::max<size_t>({40, prompt.promptYesText.size(), prompt.promptNoText.size()});
  for (;;) {
    console.locate(kRow, kColumn);
    console.setColor(palette::kChrome);
    console.print(leftText(prompt.shownText + Bytes(width, ' '), static_cast<int>(width)));
    InputEvent input = waitForKeyOrMouse(console);
    if (input.mouse) {
      std::optional<bool> yes = answerOfClick(*input.mouse, prompt.shownText);
      if (!yes) continue;
      prompt.answer = *yes ? "Yes" : "No";
      return;
    }
    lastKey = input.key;
    if (lastKey == keys::kLeft || lastKey == keys::kRight) {
      prompt.shownText =
          prompt.shownText == prompt.promptYesText ? prompt.promptNoText : prompt.promptYesText;
    } else if (isYesKey(lastKey)) {
      prompt.answer = "Yes";
      return;
    } else if (isNoKey(lastKey)) {
      prompt.answer = "No";
      return;
    } else if (lastKey == keys::kReturn) {
      prompt.answer = prompt.shownText == prompt.promptYesText ? "Yes" : "No";
      return;
    }
  }
}

bool askQuestion(Console& console, YesNoPrompt& prompt, Bytes& lastKey, const Bytes& question,
                 YesNoStart start) {
  prompt.promptYesText = question + sjis(" ([y]/n)");
  prompt.promptNoText = question + sjis(" (y/[n])");
  askYesNo(console, prompt, lastKey, start);
  return prompt.saidYes();
}

}  // namespace zentab
