// zentab --check-terminal: what ZENTAB finds out about the terminal it runs on (the width of
// the East Asian ambiguous characters, by asking it as the screens do) and the settings that
// change it.
#pragma once

#include <ostream>

#include "app/locale_choice.h"
#include "base/environment.h"

namespace zentab {

// Prints the report; 0 when the terminal could be asked, else 1.
int checkTerminal(Environment& environment, const LocaleChoice& locale, std::ostream& out);

}  // namespace zentab
