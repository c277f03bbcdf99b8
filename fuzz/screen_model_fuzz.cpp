// The screen model under any sequence of console operations: every row stays 80 columns of
// whole characters (a Lead always followed by its Trail), the view port stays a valid band of
// rows, and the cursor stays on the screen (clearScreen homes it even above the view port).
#include <cstddef>
#include <cstdint>

#include "console/screen_model.h"
#include "fuzz_check.h"
#include "screen_script.h"

namespace {

using zentab::CellKind;
using zentab::ScreenModel;
using zentab::fuzz::require;

void check(const ScreenModel& m) {
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    require(m.rowText(row).size() == ScreenModel::kColumns, "a row is 80 bytes wide");
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      CellKind kind = m.cell(row, column).kind;
      bool nextIsTrail =
          column < ScreenModel::kColumns && m.cell(row, column + 1).kind == CellKind::Trail;
      bool previousIsLead = column > 1 && m.cell(row, column - 1).kind == CellKind::Lead;
      require((kind == CellKind::Lead) == nextIsTrail, "a Lead cell is followed by its Trail");
      require((kind == CellKind::Trail) == previousIsLead, "a Trail cell follows its Lead");
      require(m.cell(row, column).colour <= 31, "cell colours stay 0-31");
    }
  }
  require(m.viewTop() >= 1 && m.viewTop() <= m.viewBottom() && m.viewBottom() <= ScreenModel::kRows,
          "the view port is a band of rows on the screen");
  require(m.cursorRow() >= 1 && m.cursorRow() <= ScreenModel::kRows,
          "the cursor row is on the screen");
  require(m.cursorColumn() >= 1 && m.cursorColumn() <= ScreenModel::kColumns + 1,
          "the cursor column is 1-81");
  require(m.colour() >= 0 && m.colour() <= 31, "the text colour stays 0-31");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  ScreenModel model;
  zentab::fuzz::runScreenScript(input, model, check);
  return 0;
}
