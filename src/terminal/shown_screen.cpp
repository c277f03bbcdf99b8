#include "terminal/shown_screen.h"

#include <iconv.h>

#include <cwchar>
#include <stdexcept>

#include "terminal/graphics_glyph.h"

namespace zentab {
namespace {

// The machine's glyphs for the control bytes that are shown rather than obeyed.
constexpr std::array<wchar_t, 32> kControlGlyphs = {
    L' ',      L'\u263A', L'\u263B', L'\u2665', L'\u2666', L'\u2663', L'\u2660', L'\u2022',
    L'\u25D8', L'\u25CB', L'\u25D9', L'\u2642', L'\u2640', L'\u266A', L'\u266B', L'\u263C',
    L'\u25BA', L'\u25C4', L'\u2195', L'\u203C', L'\u00B6', L'\u00A7', L'\u25AC', L'\u21A8',
    L'\u2191', L'\u2193', L'\u2192', L'\u2190', L'\u221F', L'\u2194', L'\u25B2', L'\u25BC',
};

// A stand-in for the line-drawing and braille glyphs where the locale cannot show them.
wchar_t asciiGraphics(wchar_t glyph) {
  switch (glyph) {
    case L'\u2500':
    case L'\u2574':
    case L'\u2576':
      return L'-';
    case L'\u2502':
    case L'\u2575':
    case L'\u2577':
      return L'|';
    default:
      return glyph >= 0x2800 && glyph <= 0x28FF ? L'.' : L'+';
  }
}

bool isPrivateUse(wchar_t character) {
  return character >= 0xE000 && character <= 0xF8FF;
}

iconv_t handle(void* converter) {
  return static_cast<iconv_t>(converter);
}

}  // namespace

ShownScreen::ShownScreen() : converter_(iconv_open("WCHAR_T", "CP932")) {
  if (converter_ == reinterpret_cast<void*>(-1)) throw std::logic_error("iconv lacks CP932");
  replacement_ = wcwidth(L'\uFFFD') == 1 ? L'\uFFFD' : L'?';
}

ShownScreen::~ShownScreen() {
  iconv_close(handle(converter_));
}

wchar_t ShownScreen::decode(const char* bytes, size_t length) const {
  iconv(handle(converter_), nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes);
  wchar_t out[2] = {0, 0};
  char* outPtr = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof out;
  if (iconv(handle(converter_), &in, &length, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
      length != 0 || outLeft != sizeof out - sizeof(wchar_t) || isPrivateUse(out[0])) {
    return 0;
  }
  return out[0];
}

void ShownScreen::putSingle(ShownRow& out, int index, const Cell& cell) const {
  ShownCell& shown = out[static_cast<size_t>(index)];
  shown.colour = cell.colour;
  wchar_t glyph = 0;
  if (cell.byte < 0x20) {
    glyph = kControlGlyphs[cell.byte];
  } else if (!isLeadByte(cell.byte)) {
    char byte = static_cast<char>(cell.byte);
    glyph = decode(&byte, 1);
  }
  shown.glyph = glyph != 0 && wcwidth(glyph) == 1 ? glyph : replacement_;
}

void ShownScreen::putDouble(ShownRow& out, int index, const Cell& lead, const Cell& trail) const {
  const char bytes[2] = {static_cast<char>(lead.byte), static_cast<char>(trail.byte)};
  wchar_t glyph = decode(bytes, 2);
  int width = glyph == 0 ? -1 : wcwidth(glyph);
  ShownCell& left = out[static_cast<size_t>(index)];
  ShownCell& right = out[static_cast<size_t>(index) + 1];
  left.colour = lead.colour;
  right.colour = lead.colour;
  if (width == 2) {
    left.glyph = glyph;
    right.glyph = 0;
  } else {
    // The terminal counts it as one column (or cannot show it): a blank keeps the second.
    left.glyph = width == 1 ? glyph : replacement_;
    right.glyph = L' ';
  }
}

ShownRow ShownScreen::row(const ScreenModel& screen, int row) const {
  ShownRow out;
  for (int column = 1; column <= ScreenModel::kColumns; ++column) {
    const Cell& cell = screen.cell(row, column);
    int index = column - 1;
    if (cell.kind == CellKind::Lead && column < ScreenModel::kColumns &&
        screen.cell(row, column + 1).kind == CellKind::Trail) {
      putDouble(out, index, cell, screen.cell(row, column + 1));
      ++column;
      continue;
    }
    if (cell.kind == CellKind::Single && cell.byte == ' ' && (cell.colour & 8) == 0) {
      // A blank lets the graphics show through, unless reverse video makes it solid.
      GraphicsGlyph graphics = graphicsGlyph(screen, row, column);
      if (graphics.glyph != L' ') {
        wchar_t glyph =
            wcwidth(graphics.glyph) == 1 ? graphics.glyph : asciiGraphics(graphics.glyph);
        out[static_cast<size_t>(index)] = ShownCell{glyph, graphics.colour, true};
        continue;
      }
    }
    if (cell.kind != CellKind::Single) {
      // Half a character without its other half: nothing the terminal could show.
      out[static_cast<size_t>(index)] = ShownCell{replacement_, cell.colour, false};
      continue;
    }
    putSingle(out, index, cell);
  }
  return out;
}

}  // namespace zentab
