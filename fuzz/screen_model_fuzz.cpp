// Feeds arbitrary bytes to the screen model: text goes through write(), and a leading command
// byte now and then moves the cursor or changes the view port. Every cell must stay consistent:
// a Lead is always followed by its Trail, and the cursor stays on the screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/failure.h"
#include "console/screen_model.h"

namespace {

void check(const zentab::ScreenModel& m) {
  using zentab::CellKind;
  for (int row = 1; row <= zentab::ScreenModel::kRows; ++row) {
    for (int column = 1; column <= zentab::ScreenModel::kColumns; ++column) {
      CellKind kind = m.cell(row, column).kind;
      bool nextIsTrail =
          column < zentab::ScreenModel::kColumns && m.cell(row, column + 1).kind == CellKind::Trail;
      bool previousIsLead = column > 1 && m.cell(row, column - 1).kind == CellKind::Lead;
      if ((kind == CellKind::Lead) != nextIsTrail) std::abort();
      if ((kind == CellKind::Trail) != previousIsLead) std::abort();
    }
  }
  if (m.cursorRow() < 1 || m.cursorRow() > 25 || m.cursorColumn() < 1 || m.cursorColumn() > 81) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zentab::ScreenModel m;
  std::size_t i = 0;
  while (i < size) {
    std::uint8_t op = data[i++];
    std::uint8_t a = i < size ? data[i] : 0;
    std::uint8_t b = i + 1 < size ? data[i + 1] : 0;
    try {
      switch (op % 8) {
        case 0:
          m.locate(a % 27, b % 82);
          i += 2;
          break;
        case 1:
          m.setTextViewPort(a % 27, b % 27);
          i += 2;
          break;
        case 2:
          m.resetTextViewPort();
          break;
        case 3:
          m.clearTextViewPort();
          break;
        default: {
          std::size_t length = std::min<std::size_t>(a, size - i);
          m.write(std::string_view(reinterpret_cast<const char*>(data + i), length));
          i += length;
          break;
        }
      }
    } catch (const zentab::Failure&) {
      // Range errors are part of the contract; the model must stay consistent after them.
    }
    check(m);
  }
  return 0;
}
