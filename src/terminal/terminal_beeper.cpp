// Without ALSA at build time the beeper is always silent; alsa_beeper.cpp provides
// openBeeper otherwise.
#include "terminal/beeper.h"

namespace zentab {

#ifndef ZENTAB_HAVE_ALSA
std::unique_ptr<Beeper> openBeeper() {
  return std::make_unique<SilentBeeper>();
}
#endif

}  // namespace zentab
