#include "terminal/escape_sequence.h"

namespace zentab {

bool EscapeSequence::takeNext(bool functionKey, wint_t key) {
  // A key ncurses has recognised ends the sequence: it was Alt with that key.
  if (functionKey) return false;
  switch (part_) {
    case Part::First:
      if (key == L'[') {
        part_ = Part::ControlSequence;
        return true;
      }
      if (key == L'O') {
        part_ = Part::SingleShift;
        return true;
      }
      return false;  // Alt with a character
    case Part::ControlSequence:
      if (key >= 0x20 && key <= 0x3F) {  // parameter and intermediate bytes
        parameters_ = true;
        return true;
      }
      // The old mouse report carries three raw bytes behind "ESC [ M".
      if (key == L'M' && !parameters_) {
        part_ = Part::MouseReport;
        mouseBytesLeft_ = 3;
        return true;
      }
      return false;  // the final byte, or a byte that cannot be part of it
    case Part::SingleShift:
      return false;
    case Part::MouseReport:
      return --mouseBytesLeft_ > 0;
  }
  return false;
}

}  // namespace zentab
