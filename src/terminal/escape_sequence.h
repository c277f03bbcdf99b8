// What came in with an ESC. ncurses waits a short moment after an ESC for a sequence it knows;
// input that is already there then came with the ESC and is no ESC key press: the one key of
// an Alt chord, or the rest of a sequence that the terminal entry lacks (Ctrl+arrow,
// Shift+F1 on TERM=screen, a mouse report). None of it has a key text.
#pragma once

#include <cwchar>

namespace zentab {

class EscapeSequence {
 public:
  // Takes the next key after the ESC (a function key as ncurses reports it, or a character).
  // True while the keys after it still belong to the sequence.
  bool takeNext(bool functionKey, wint_t key);

 private:
  enum class Part { First, ControlSequence, SingleShift, MouseReport };
  Part part_ = Part::First;
  bool parameters_ = false;
  int mouseBytesLeft_ = 0;
};

}  // namespace zentab
