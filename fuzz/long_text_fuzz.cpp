// Writing a text in one go must give the very screen that writing it one character at a time
// gives, where no write is long enough for rows to be skipped undrawn. The first bytes choose
// the view port, the cursor and the colour; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/bytes.h"
#include "console/screen_model.h"

namespace {

using zentab::ScreenModel;

int writeCharByChar(ScreenModel& m, std::string_view text) {
  int beeps = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t length =
        zentab::isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    beeps += m.write(text.substr(i, length));
    i += length - 1;
  }
  return beeps;
}

bool same(const ScreenModel& a, const ScreenModel& b) {
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      const zentab::Cell& x = a.cell(row, column);
      const zentab::Cell& y = b.cell(row, column);
      if (x.byte != y.byte || x.colour != y.colour || x.kind != y.kind) return false;
    }
  }
  return a.cursorRow() == b.cursorRow() && a.cursorColumn() == b.cursorColumn();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  int top = 1 + data[0] % 25, bottom = 1 + data[1] % 25;
  if (top > bottom) std::swap(top, bottom);
  const int row = data[2] % 2 == 0 ? 25 : top + data[2] / 2 % (bottom - top + 1);
  const int column = 1 + data[3] % 80;
  const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);

  ScreenModel whole, reference;
  for (ScreenModel* m : {&whole, &reference}) {
    m->resetTextViewPort();
    for (int r = 1; r <= 25; ++r) {
      m->locate(r, 1);
      m->write("old \x82\xA0 row");
    }
    m->setTextViewPort(top, bottom);
    m->locate(row, column);
    m->setColor(data[3] % 32);
  }
  if (whole.write(text) != writeCharByChar(reference, text)) std::abort();
  if (!same(whole, reference)) std::abort();
  return 0;
}
