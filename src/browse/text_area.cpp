#include "browse/text_area.h"

#include "browse/list_entry.h"

namespace zentab {

void clearRows(Console& console, int top, int bottom) {
  console.setTextViewPort(top, bottom);
  console.clearTextViewPort();
  console.resetTextViewPort();
}

StatusView statusViewOf(const Program& program) {
  const BrowseState& state = program.state;
  return StatusView{state.lastViewPage, state.page, state.current, program.fileCount,
                    entryAt(program.files, state.current)};
}

}  // namespace zentab
