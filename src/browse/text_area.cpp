/*
 * Gathers the status line's values from the browsing state and the file list; `current` must name
 * an entry.
 */
#include "browse/text_area.h"

#include "console/screen_layout.h"

namespace zentab {

StatusView statusViewOf(const Program& program) {
  const BrowseState& state = program.state;
  return StatusView{state.lastViewPage, state.page, state.current, program.files.size(),
                    program.files.at(state.current).line()};
}

}  // namespace zentab
