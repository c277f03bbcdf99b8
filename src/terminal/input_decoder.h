// The terminal's input bytes as key texts, mouse reports and cursor-position reports, decoded
// by the program from whole reads (ncurses would read and poll a byte at a time). The key
// sequences are the terminal entry's, longest first as ncurses matches them; whatever else
// comes with an ESC is skipped as EscapeSequence says. Nothing but a key ever becomes a key
// text: a mouse report or a cursor-position report, whole or cut short, yields no key.
#pragma once

#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "terminal/terminal_keys.h"

namespace zentab {

// One key sequence of the terminal entry (it begins with ESC) and ncurses' code for the key.
struct KeySequence {
  Bytes bytes;
  int code;
};

struct DecodedInput {
  enum class Kind { Key, Mouse, CursorReport };
  Kind kind = Kind::Key;
  Bytes key;  // Key: never empty
  // Mouse (SGR 1006): the button code as sent (64, 65: the wheel), release or press.
  int button = 0;
  bool release = false;
  // Mouse and CursorReport: the terminal's line and column, from 1.
  int line = 0;
  int column = 0;
  bool operator==(const DecodedInput&) const = default;
};

class InputDecoder {
 public:
  // `keys` stays in use; the sequences are copied.
  InputDecoder(std::vector<KeySequence> sequences, const KeyTranslator& keys);

  // Takes the bytes of one read and appends what they complete.
  void take(std::string_view bytes, std::vector<DecodedInput>& out);
  // True while the bytes end inside something that more bytes may complete (an ESC, a
  // sequence, a character); the caller waits the escape delay for them, then calls finish().
  bool holding() const { return !held_.empty(); }
  // No more bytes came in time: a lone ESC is the ESC key; a cut sequence or character is
  // dropped.
  void finish(std::vector<DecodedInput>& out);
  // Forgets what is held.
  void clear() { held_.clear(); }

 private:
  // Decodes held bytes as far as they go; with `final`, nothing more will come for them.
  void decode(bool final, std::vector<DecodedInput>& out);
  // At an ESC: how many bytes the next input takes, or 0 when more bytes must come first.
  size_t escape(std::string_view rest, bool final, std::vector<DecodedInput>& out) const;
  size_t skipUnknown(std::string_view rest, bool final) const;
  // The key that starts `next` as the escape sequence's grammar takes it (a bound sequence,
  // ESC or a character) and its length; 0 when it is cut short.
  size_t keyAt(std::string_view next, bool final, bool& functionKey, wint_t& key) const;
  // ESC [ < ... (SGR 1006) and ESC [ line ; column R, or what they turn out not to be.
  size_t mouseReport(std::string_view rest, bool final, std::vector<DecodedInput>& out) const;
  size_t cursorReport(std::string_view rest, bool final, std::vector<DecodedInput>& out) const;
  // The longest key sequence at the start of `rest`: its index, or -1. `more` is set when a
  // longer one could still come.
  int longestSequence(std::string_view rest, bool& more) const;
  // The length of the character at the start of `rest` and the character, 0 when it is cut
  // short, -1 when the bytes make none.
  int character(std::string_view rest, wchar_t& out) const;

  std::vector<KeySequence> sequences_;
  const KeyTranslator& keys_;
  Bytes held_;
};

}  // namespace zentab
