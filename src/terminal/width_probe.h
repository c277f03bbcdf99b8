// Asking the terminal how wide it draws the East Asian ambiguous characters, as editors do:
// one such character written at a known column, then a request for the cursor's position
// (ESC [ 6 n). The answer's column says whether the character took one column or two.
#pragma once

#include "base/bytes.h"

namespace zentab {

// The probe character (○) in the locale's encoding; empty where the locale cannot write it.
Bytes widthProbeCharacter();
// The width found, from the column of the answer when the probe character was written at
// `probeColumn` (both from 1).
int widthFromAnswer(int probeColumn, int answerColumn);

}  // namespace zentab
