// The key decoder on bursts of input as ncurses hands them over: keys, unknown escape
// sequences (CSI, SS3, old mouse reports), Alt chords and lone ESCs, each burst arriving at
// once. A byte that belongs to a sequence, whole or cut off at the end of its burst, never
// yields a key; a lone ESC yields ESC; every key text is one whole key.
#include <fuzzer/FuzzedDataProvider.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "base/bytes.h"
#include "base/sjis.h"
#include "fuzz_check.h"
#include "terminal/escape_sequence.h"
#include "terminal/terminal_keys.h"

namespace {

using zentab::Bytes;
using zentab::fuzz::require;

struct Event {
  bool functionKey = false;
  wint_t key = 0;
  bool ofSequence = false;  // what the burst was made of: a byte of an escape sequence
};
using Burst = std::deque<Event>;

// A character as a terminal could send it: ASCII, half-width kana, kanji, or anything.
wint_t someCharacter(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return input.ConsumeIntegralInRange<wint_t>(0x00, 0x7F);
    case 1:
      return input.ConsumeIntegralInRange<wint_t>(0xFF61, 0xFF9F);
    case 2:
      return input.ConsumeIntegralInRange<wint_t>(0x4E00, 0x9FFF);
    default:
      return input.ConsumeIntegralInRange<wint_t>(0x80, 0x10FFFF);
  }
}

// Appends events of a sequence, cut short when the input ends (the burst then ends too).
class SequenceBuilder {
 public:
  SequenceBuilder(FuzzedDataProvider& input, Burst& burst) : input_(input), burst_(burst) {}
  bool add(wint_t key, bool functionKey = false) {
    if (cut_ || input_.remaining_bytes() == 0 || input_.ConsumeIntegralInRange(0, 31) == 0) {
      cut_ = true;  // the rest of the sequence never came
      return false;
    }
    burst_.push_back({functionKey, key, true});
    return true;
  }
  bool cut() const { return cut_; }

 private:
  FuzzedDataProvider& input_;
  Burst& burst_;
  bool cut_ = false;
};

// Adds one piece to the burst; false when the burst must end here.
bool addPiece(FuzzedDataProvider& input, Burst& burst) {
  const Event escape{false, 0x1B, true};
  switch (input.ConsumeIntegralInRange(0, 7)) {
    case 0:
    case 1: {
      wint_t key = someCharacter(input);
      burst.push_back({false, key, key == 0x1B});  // an ESC in the middle starts a sequence
      return key != 0x1B;
    }
    case 2:
      burst.push_back({true, input.ConsumeIntegralInRange<wint_t>(KEY_MIN, KEY_MAX), false});
      return true;
    case 3: {  // CSI: parameters and intermediates, then a final byte
      burst.push_back(escape);
      SequenceBuilder sequence(input, burst);
      if (!sequence.add(L'[')) return false;
      int parameters = input.ConsumeIntegralInRange(0, 6);
      for (int i = 0; i < parameters; ++i) {
        if (!sequence.add(input.ConsumeIntegralInRange<wint_t>(0x20, 0x3F))) return false;
      }
      wint_t final = input.ConsumeIntegralInRange<wint_t>(0x40, 0x7E);
      if (parameters == 0 && final == L'M') final = L'~';  // that would be a mouse report
      return sequence.add(final);
    }
    case 4: {  // SS3 and one byte
      burst.push_back(escape);
      SequenceBuilder sequence(input, burst);
      return sequence.add(L'O') && sequence.add(input.ConsumeIntegralInRange<wint_t>(0x20, 0x7E));
    }
    case 5: {  // the old mouse report: three raw bytes
      burst.push_back(escape);
      SequenceBuilder sequence(input, burst);
      if (!sequence.add(L'[') || !sequence.add(L'M')) return false;
      for (int i = 0; i < 3; ++i) {
        if (!sequence.add(input.ConsumeIntegralInRange<wint_t>(0x20, 0xFF))) return false;
      }
      return true;
    }
    case 6: {  // Alt with a character or with a key ncurses knows
      burst.push_back(escape);
      SequenceBuilder sequence(input, burst);
      if (input.ConsumeBool()) {
        return sequence.add(input.ConsumeIntegralInRange<wint_t>(KEY_MIN, KEY_MAX), true);
      }
      wint_t key = someCharacter(input);
      if (key == L'[' || key == L'O') key = L'x';
      return sequence.add(key);
    }
    default:
      return false;  // a pause: the burst ends
  }
}

// A key text is one key: a special key, one control byte, or one whole CP932 character.
bool isWholeKey(const Bytes& text) {
  if (text.size() == 2 && text[0] == '\0') return text[1] != '\0';
  if (text.size() == 1) return !zentab::isLeadByte(static_cast<unsigned char>(text[0]));
  if (text.size() == 2 && zentab::isLeadByte(static_cast<unsigned char>(text[0]))) {
    return zentab::cp932ToUtf8(text).has_value();
  }
  return false;
}

// What the terminal's key reading makes of one burst, key by key.
void decode(const zentab::KeyTranslator& keys, Burst burst) {
  while (!burst.empty()) {
    Event event = burst.front();
    burst.pop_front();
    if (!event.functionKey && event.key == 0x1B) {
      if (burst.empty()) {
        require(keys.keyText(false, event.key) == "\x1b", "a lone ESC is the ESC key");
        continue;
      }
      zentab::EscapeSequence sequence;
      bool more = true;
      while (more && !burst.empty()) {
        Event next = burst.front();
        burst.pop_front();
        require(next.ofSequence, "an escape sequence takes no key that came after it");
        more = sequence.takeNext(next.functionKey, next.key);
      }
      continue;
    }
    require(!event.ofSequence, "no byte of an escape sequence yields a key");
    Bytes text = keys.keyText(event.functionKey, event.key);
    if (text.empty()) continue;
    require(isWholeKey(text), "a key text is one whole key");
    if (!event.functionKey && event.key >= 0x20 && event.key < 0x7F) {
      require(text == Bytes(1, static_cast<char>(event.key)), "ASCII keys are themselves");
    }
    if (!event.functionKey && event.key >= 0xFF61 && event.key <= 0xFF9F) {
      require(text == Bytes(1, static_cast<char>(0xA1 + (event.key - 0xFF61))),
              "half-width kana is its one CP932 byte");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const zentab::KeyTranslator keys;
  FuzzedDataProvider input(data, size);
  while (input.remaining_bytes() > 0) {
    Burst burst;
    while (input.remaining_bytes() > 0 && addPiece(input, burst)) {
    }
    decode(keys, burst);
  }
  return 0;
}
