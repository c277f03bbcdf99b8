// The CP932-to-terminal conversion of whatever the screen model holds: no cell ever sends a
// control character to the terminal, a character two columns wide is always followed by its
// empty right half, and every row fills exactly 80 terminal columns.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "fuzz_check.h"
#include "screen_script.h"
#include "terminal/shown_screen.h"

namespace {

using zentab::ScreenModel;
using zentab::fuzz::require;

bool isControl(wchar_t glyph) {
  return glyph < 0x20 || (glyph >= 0x7F && glyph <= 0x9F) || glyph == 0x2028 || glyph == 0x2029;
}

void check(zentab::ShownScreen& shown, const ScreenModel& model) {
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    zentab::ShownRow cells = shown.row(model, row);
    int columns = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
      const zentab::ShownCell& cell = cells[i];
      if (cell.glyph == 0) {
        require(i > 0 && cells[i - 1].glyph != 0 && wcwidth(cells[i - 1].glyph) == 2,
                "an empty cell is the right half of a wide character");
        continue;
      }
      require(!isControl(cell.glyph), "no control character reaches the terminal");
      int width = wcwidth(cell.glyph);
      require(width == 1 || width == 2, "every glyph is printable");
      if (width == 2) {
        require(i + 1 < cells.size() && cells[i + 1].glyph == 0,
                "a wide character keeps its right half free");
      }
      require(cell.graphics ? cell.colour <= 7 : cell.colour <= 31, "colours stay in range");
      columns += width;
    }
    require(columns == ScreenModel::kColumns, "a row fills 80 terminal columns");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The terminal's locale decides the widths; the program runs under a UTF-8 one.
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) zentab::fuzz::fail("C.UTF-8 is missing");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zentab::ShownScreen shown;
  FuzzedDataProvider input(data, size);
  ScreenModel model;
  zentab::fuzz::runScreenScript(input, model, [](const ScreenModel&) {});
  check(shown, model);
  return 0;
}
