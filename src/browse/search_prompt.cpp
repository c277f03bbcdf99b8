#include "browse/search_prompt.h"

#include "base/sjis.h"
#include "console/keys.h"
#include "console/screen_frame.h"
#include "console/screen_layout.h"

namespace zentab {

namespace {

constexpr int kPromptColour = palette::kChrome;

// The length of the text's last character: texts are built of whole characters only.
std::size_t lastCharacterLength(const Bytes& text) {
  std::size_t at = 0, length = 0;
  while (at < text.size()) {
    length = isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
    at += length;
  }
  return length;
}

// A key that types a character: a printable byte, half-width katakana included, or a
// double-byte character from the input method.
bool typesCharacter(const Bytes& key) {
  if (key.size() == 1) {
    const auto byte = static_cast<unsigned char>(key[0]);
    return byte >= 0x20 && byte != 0x7F && !isLeadByte(byte);
  }
  return key.size() == 2 && isLeadByte(static_cast<unsigned char>(key[0]));
}

// The key wait leaves the cursor at the clock, so a reverse-video blank shows where typing goes.
void drawPrompt(Console& console, const Bytes& label, const Bytes& text) {
  const Bytes shown = label + text;
  console.locate(kStatusRow, 1);
  console.setColor(kPromptColour);
  console.print(shown);
  console.setColor(kPromptColour + palette::kReverse);
  console.print(" ");
  console.setColor(kPromptColour);
  console.print(Bytes(80 - shown.size() - 1, ' '));
}

}  // namespace

std::optional<Bytes> askSearchText(Console& console) {
  const Bytes label = sjis("探す文字列: ");
  Bytes text;
  for (;;) {
    drawPrompt(console, label, text);
    const Bytes key = waitForKey(console);
    if (key == keys::kEscape) return std::nullopt;
    if (key == keys::kReturn) {
      if (text.empty()) return std::nullopt;
      return text;
    }
    if (key == keys::kBackspace) {
      text.resize(text.size() - lastCharacterLength(text));
    } else if (typesCharacter(key) && text.size() + key.size() <= kSearchTextLimit) {
      text += key;
    }
  }
}

}  // namespace zentab
