// The box is drawn with text characters, not on the graphics plane, so that putting back the
// text screen restores everything it covered.
#include "browse/key_help_box.h"

#include "base/sjis.h"
#include "console/screen_frame.h"
#include "console/screen_layout.h"
#include "console/screen_model.h"

namespace zentab {

namespace {

constexpr int kTop = kTextTop;
constexpr int kLeft = 5;
// Must be even, since the border fills it with 34 two-column bars; with the two-column side bars
// the box spans columns 5 to 76.
constexpr std::size_t kInnerWidth = 68;  // columns between the two side bars
constexpr int kFrameColour = palette::kFrame;
constexpr int kTitleColour = palette::kChrome;
constexpr int kTextColour = palette::kText;

// Counts bytes, which equal columns only once the text is Shift JIS. A longer text comes back
// uncut and would push the right side bar out of line.
Bytes padded(Bytes text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

Bytes repeated(const Bytes& piece, std::size_t times) {
  Bytes text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Each call writes at row_ and moves it down one, so the calls must come in the order the box is
// seen, top border first.
class BoxWriter {
 public:
  explicit BoxWriter(Console& console) : console_(console) {}

  void border(const char* left, const char* right) {
    console_.setColor(kFrameColour);
    console_.locate(row_++, kLeft);
    console_.print(sjis(left) + repeated(sjis("─"), kInnerWidth / 2) + sjis(right));
  }
  void line(const Bytes& text, int colour) {
    console_.locate(row_++, kLeft);
    console_.setColor(kFrameColour);
    console_.print(sjis("│"));
    console_.setColor(colour);
    console_.print(padded(text, kInnerWidth));
    console_.setColor(kFrameColour);
    console_.print(sjis("│"));
  }

 private:
  Console& console_;
  int row_ = kTop;
};

}  // namespace

InputEvent showKeyHelp(Console& console, const char* title, const std::vector<KeyHelp>& lines,
                       const char* note) {
  // A copy, taken before anything is drawn: the console's own model changes with each print.
  const ScreenModel before = console.screen();
  console.resetTextViewPort();
  BoxWriter box(console);
  box.border("┌", "┐");
  box.line("  " + sjis(title), kTitleColour);
  box.line("", kTextColour);
  for (const KeyHelp& help : lines) {
    // Two blanks, 24 columns of keys and a meaning of at most 42 fill the 68 inner columns
    // exactly.
    box.line("  " + padded(sjis(help.keys), kHelpKeysWidth + 2) + sjis(help.meaning), kTextColour);
  }
  box.line("", kTextColour);
  if (note != nullptr) box.line("  " + sjis(note), kTextColour);
  box.line("  " + sjis("何かキーを押すと閉じます"), kTitleColour);
  box.border("└", "┘");
  InputEvent closing = waitForKeyOrMouse(console);
  // A key event has no mouse part and ends the loop at once.
  while (closing.mouse && closing.mouse->kind != MouseEvent::Kind::Press) {
    closing = waitForKeyOrMouse(console);
  }
  console.restoreText(before);
  return closing;
}

}  // namespace zentab
