#include "terminal/key_sequences.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace zentab {

std::vector<KeySequence> terminalKeySequences() {
  // Extended keys (kUP5 and the like) get codes above KEY_MAX, given out in the order of the
  // entry's extended strings, so none is above KEY_MAX plus their count. Each keybound walks
  // every bound sequence: codes past the last cost as much as the codes in use.
  const int extended = cur_term != nullptr ? cur_term->type.ext_Strings : 1024;
  const int kLastCode = KEY_MAX + extended;
  std::vector<KeySequence> sequences;
  for (int code = KEY_MIN; code <= kLastCode; ++code) {
    if (code == KEY_MOUSE || code == KEY_RESIZE) continue;
    for (int count = 0;; ++count) {
      char* bound = keybound(code, count);
      if (bound == nullptr) break;
      if (bound[0] == '\x1b') sequences.push_back({bound, code});
      std::free(bound);
    }
  }
  return sequences;
}

}  // namespace zentab
