/*
 * Turns the raw bytes of terminal input into key texts, mouse reports and cursor reports, however
 * the bytes are split between calls. New bytes are appended to a held buffer, and one loop takes
 * items off its front. Each helper answers how many bytes its item used, where 0 means that the
 * item is still incomplete and has to wait in the buffer. With `final` set no more bytes are
 * expected, so a cut-off item is settled as it stands instead of waiting. At an ESC the known key
 * sequences are tried first, then the reports, and what is left is skipped without output.
 */
#include "terminal/input_decoder.h"

#include <algorithm>
#include <cwchar>

#include "terminal/escape_sequence.h"

namespace zentab {
namespace {

constexpr char kEscape = '\x1b';

// More: the bytes ran out before a final byte. NotThis: a byte such as '?' or a ninth number rules
// the form out, and the callers fall back on skipUnknown().
enum class Parse { Done, More, NotThis };

// A control sequence of digits and semicolons only: "ESC [", `from` bytes of introducer, the
// numbers, the final byte.
struct NumericSequence {
  std::vector<int> numbers;
  char final = 0;
  size_t length = 0;
};

Parse numericSequence(std::string_view rest, size_t from, NumericSequence& out) {
  // Starting with one 0 makes a missing number read as 0: "ESC [ ; 5 R" gives 0 and 5, "ESC [ R" a
  // single 0.
  out.numbers.assign(1, 0);
  for (size_t at = from; at < rest.size(); ++at) {
    char byte = rest[at];
    if (byte >= '0' && byte <= '9') {
      int& number = out.numbers.back();
      // The cap keeps a long run of digits from overflowing the int: the next step reaches
      // 10,000,009 at most.
      number = std::min(number * 10 + (byte - '0'), 1'000'000);
    } else if (byte == ';') {
      if (out.numbers.size() == 8) return Parse::NotThis;
      out.numbers.push_back(0);
    } else if (byte >= 0x40 && byte <= 0x7E) {
      out.final = byte;
      // Counted from the ESC, not from `from`, so that callers can return it as the bytes used: 7
      // for "ESC [ 12;5R".
      out.length = at + 1;
      return Parse::Done;
    } else {
      return Parse::NotThis;
    }
  }
  return Parse::More;
}

DecodedInput keyInput(Bytes text) {
  DecodedInput input;
  input.key = std::move(text);
  return input;
}

}  // namespace

InputDecoder::InputDecoder(std::vector<KeySequence> sequences, const KeyTranslator& keys)
    : sequences_(std::move(sequences)), keys_(keys) {
  // An empty sequence would match everywhere and use 0 bytes, which reads as incomplete; a lone
  // ESC would match at the start of every unknown sequence, leaving its rest to come out as typed
  // text.
  std::erase_if(sequences_, [](const KeySequence& s) { return s.bytes.size() < 2; });
}

void InputDecoder::take(std::string_view bytes, std::vector<DecodedInput>& out) {
  held_.append(bytes);
  decode(false, out);
}

void InputDecoder::finish(std::vector<DecodedInput>& out) {
  decode(true, out);
  held_.clear();
}

// Gives the bytes the character takes, 0 when it is cut short, -1 when the bytes make none. The
// conversion state is new on each call, so a cut character must be offered again from its first
// byte.
int InputDecoder::character(std::string_view rest, wchar_t& out) const {
  auto first = static_cast<unsigned char>(rest[0]);
  if (first < 0x80) {
    out = static_cast<wchar_t>(first);
    return 1;
  }
  std::mbstate_t state{};
  size_t length = std::mbrtowc(&out, rest.data(), rest.size(), &state);
  if (length == static_cast<size_t>(-2)) return 0;
  if (length == static_cast<size_t>(-1)) return -1;
  return length == 0 ? 1 : static_cast<int>(length);
}

// `more` tells that `rest` is the beginning of a longer sequence, even when a shorter one has
// matched already; callers then wait, so that the longer one can still win.
int InputDecoder::longestSequence(std::string_view rest, bool& more) const {
  more = false;
  int best = -1;
  for (size_t i = 0; i < sequences_.size(); ++i) {
    const Bytes& bytes = sequences_[i].bytes;
    if (rest.size() < bytes.size()) {
      more = more || bytes.compare(0, rest.size(), rest) == 0;
    } else if (rest.compare(0, bytes.size(), bytes) == 0 &&
               (best < 0 || bytes.size() > sequences_[static_cast<size_t>(best)].bytes.size())) {
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Reads one key in the form EscapeSequence expects. A byte that makes no character counts as a key
// of its own value, so that skipping can go on past it.
size_t InputDecoder::keyAt(std::string_view next, bool final, bool& functionKey,
                           wint_t& key) const {
  functionKey = false;
  if (next[0] == kEscape) {
    bool more = false;
    int found = longestSequence(next, more);
    if (more && !final) return 0;
    if (found < 0) {
      key = static_cast<wint_t>(kEscape);
      return 1;
    }
    functionKey = true;
    key = static_cast<wint_t>(sequences_[static_cast<size_t>(found)].code);
    return sequences_[static_cast<size_t>(found)].bytes.size();
  }
  wchar_t character = 0;
  int taken = this->character(next, character);
  if (taken == 0) return 0;
  if (taken < 0) {
    key = static_cast<unsigned char>(next[0]);
    return 1;
  }
  key = static_cast<wint_t>(static_cast<char32_t>(character));
  return static_cast<size_t>(taken);
}

size_t InputDecoder::skipUnknown(std::string_view rest, bool final) const {
  EscapeSequence sequence;
  // Starts behind the ESC. In "ESC [ 1 ; 5 Q" the Q ends the sequence and 6 bytes go; Alt with x
  // takes 2.
  size_t at = 1;
  for (;;) {
    if (at >= rest.size()) return final ? rest.size() : 0;
    bool functionKey = false;
    wint_t key = 0;
    const size_t length = keyAt(rest.substr(at), final, functionKey, key);
    if (length == 0) return final ? rest.size() : 0;
    at += length;
    if (!sequence.takeNext(functionKey, key)) return at;
  }
}

size_t InputDecoder::mouseReport(std::string_view rest, bool final,
                                 std::vector<DecodedInput>& out) const {
  NumericSequence numeric;
  switch (numericSequence(rest, 3, numeric)) {
    case Parse::More:
      return final ? rest.size() : 0;
    case Parse::Done:
      if ((numeric.final == 'M' || numeric.final == 'm') && numeric.numbers.size() == 3) {
        DecodedInput mouse;
        mouse.kind = DecodedInput::Kind::Mouse;
        mouse.button = numeric.numbers[0];
        mouse.release = numeric.final == 'm';
        mouse.column = numeric.numbers[1];
        mouse.line = numeric.numbers[2];
        out.push_back(mouse);
      }
      // A numeric sequence with another final byte or count of numbers is used up too, but reports
      // nothing.
      return numeric.length;
    case Parse::NotThis:
      break;
  }
  return skipUnknown(rest, final);
}

size_t InputDecoder::cursorReport(std::string_view rest, bool final,
                                  std::vector<DecodedInput>& out) const {
  NumericSequence numeric;
  switch (numericSequence(rest, 2, numeric)) {
    case Parse::More:
      return final ? rest.size() : 0;
    case Parse::Done:
      if (numeric.final == 'R' && numeric.numbers.size() == 2) {
        // The answer to ESC [ 6 n: the cursor's line and column.
        DecodedInput report;
        report.kind = DecodedInput::Kind::CursorReport;
        // The line comes first here, while a mouse report gives the column first.
        report.line = numeric.numbers[0];
        report.column = numeric.numbers[1];
        out.push_back(report);
        return numeric.length;
      }
      break;
    case Parse::NotThis:
      break;
  }
  return skipUnknown(rest, final);
}

size_t InputDecoder::escape(std::string_view rest, bool final,
                            std::vector<DecodedInput>& out) const {
  if (rest.size() == 1) {
    // A lone ESC may still be the start of a sequence; only `final` makes it the key itself.
    if (!final) return 0;
    out.push_back(keyInput(Bytes(1, kEscape)));
    return 1;
  }
  bool more = false;
  int found = longestSequence(rest, more);
  if (more && !final) return 0;
  if (found >= 0) {
    const KeySequence& sequence = sequences_[static_cast<size_t>(found)];
    Bytes text = keys_.keyText(true, static_cast<wint_t>(sequence.code));
    // A known key without a text still uses up its bytes, so they don't turn up as characters.
    if (!text.empty()) out.push_back(keyInput(std::move(text)));
    return sequence.bytes.size();
  }
  if (rest[1] != '[') return skipUnknown(rest, final);
  // What is cut short once no more bytes come goes whole.
  if (rest.size() == 2) return final ? rest.size() : 0;
  // The mouse report of SGR 1006: ESC [ < button ; column ; line, M pressed, m released.
  if (rest[2] == '<') return mouseReport(rest, final, out);
  // The old mouse report: three raw bytes, which need not be characters.
  if (rest[2] == 'M') return rest.size() >= 6 ? 6 : (final ? rest.size() : 0);
  return cursorReport(rest, final, out);
}

void InputDecoder::decode(bool final, std::vector<DecodedInput>& out) {
  size_t at = 0;
  while (at < held_.size()) {
    std::string_view rest = std::string_view(held_).substr(at);
    size_t used = 0;
    if (rest[0] == kEscape) {
      used = escape(rest, final, out);
    } else {
      wchar_t character = 0;
      int taken = this->character(rest, character);
      if (taken == 0) {
        used = final ? rest.size() : 0;  // a character cut short
      } else if (taken < 0) {
        used = 1;  // a byte that makes no character: nothing
      } else {
        Bytes text = keys_.keyText(false, static_cast<wint_t>(character));
        if (!text.empty()) out.push_back(keyInput(std::move(text)));
        used = static_cast<size_t>(taken);
      }
    }
    // The unfinished item stays in held_ from its first byte and is decoded afresh once more bytes
    // are there.
    if (used == 0) break;
    at += used;
  }
  // Erased only after the loop, since `rest` is a view into held_ and `at` counts from its old
  // start.
  held_.erase(0, at);
}

}  // namespace zentab
