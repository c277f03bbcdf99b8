#include "terminal/shown_screen.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <stdexcept>

#include "base/sjis.h"

namespace zentab {
namespace {

constexpr std::uint32_t kKnown = 1u << 31;
constexpr std::uint32_t kWide = 1u << 30;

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

ShownScreen::ShownScreen()
    : converter_(iconv_open("WCHAR_T", "CP932")),
      doubles_(size_t{1} << 16, 0),
      bands_(kBandBytes * ScreenModel::kRows, 0) {
  if (converter_ == reinterpret_cast<void*>(-1)) throw std::logic_error("iconv lacks CP932");
  replacement_ = wcwidth(L'\uFFFD') == 1 ? L'\uFFFD' : L'?';
  for (int byte = 0; byte < 256; ++byte) {
    singles_[static_cast<size_t>(byte)] = singleGlyph(static_cast<unsigned char>(byte));
  }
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

wchar_t ShownScreen::singleGlyph(unsigned char byte) const {
  wchar_t glyph = 0;
  if (byte < 0x20) {
    glyph = kControlGlyphs[byte];
  } else if (!isLeadByte(byte)) {
    char text = static_cast<char>(byte);
    glyph = decode(&text, 1);
  }
  return glyph != 0 && wcwidth(glyph) == 1 ? glyph : replacement_;
}

std::pair<wchar_t, bool> ShownScreen::doubleGlyph(unsigned char lead, unsigned char trail) {
  std::uint32_t& known = doubles_[static_cast<size_t>(lead) << 8 | trail];
  if (known == 0) {
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    wchar_t glyph = decode(bytes, 2);
    int width = glyph == 0 ? -1 : wcwidth(glyph);
    // The terminal counts it as one column (or cannot show it): a blank keeps the second.
    if (width != 1 && width != 2) glyph = replacement_;
    known = static_cast<std::uint32_t>(glyph) | kKnown | (width == 2 ? kWide : 0);
  }
  return {static_cast<wchar_t>(known & ~(kKnown | kWide)), (known & kWide) != 0};
}

void ShownScreen::putDouble(ShownRow& out, int index, const Cell& lead, const Cell& trail) {
  auto [glyph, wide] = doubleGlyph(lead.byte, trail.byte);
  out[static_cast<size_t>(index)] = ShownCell{glyph, lead.colour, false};
  out[static_cast<size_t>(index) + 1] = ShownCell{wide ? L'\0' : L' ', lead.colour, false};
}

void ShownScreen::graphicsOf(const ScreenModel& screen, int row, GraphicsRow& out) const {
  for (int column = 1; column <= ScreenModel::kColumns; ++column) {
    GraphicsGlyph graphics = graphicsGlyph(screen, row, column);
    if (graphics.glyph != L' ' && wcwidth(graphics.glyph) != 1) {
      graphics.glyph = asciiGraphics(graphics.glyph);
    }
    out[static_cast<size_t>(column - 1)] = graphics;
  }
}

void ShownScreen::build(const ScreenModel& screen, int row, const GraphicsRow& graphics,
                        ShownRow& out) {
  const auto& cells = screen.cellRow(row);
  for (int column = 1; column <= ScreenModel::kColumns; ++column) {
    auto index = static_cast<size_t>(column - 1);
    const Cell& cell = cells[index];
    if (cell.kind == CellKind::Lead && column < ScreenModel::kColumns &&
        cells[index + 1].kind == CellKind::Trail) {
      putDouble(out, column - 1, cell, cells[index + 1]);
      ++column;
      continue;
    }
    if (cell.kind == CellKind::Single && cell.byte == ' ' && (cell.colour & 8) == 0 &&
        graphics[index].glyph != L' ') {
      // A blank lets the graphics show through, unless reverse video makes it solid.
      out[index] = ShownCell{graphics[index].glyph, graphics[index].colour, true};
      continue;
    }
    // Half a character without its other half: nothing the terminal could show.
    wchar_t glyph = cell.kind == CellKind::Single ? singles_[cell.byte] : replacement_;
    out[index] = ShownCell{glyph, cell.colour, false};
  }
}

ShownRow ShownScreen::row(const ScreenModel& screen, int row) {
  GraphicsRow graphics;
  graphicsOf(screen, row, graphics);
  ShownRow out;
  build(screen, row, graphics, out);
  return out;
}

bool ShownScreen::keepBand(const ScreenModel& screen, int row) {
  // The pixels a row's glyphs are made from: its blocks and one pixel row either side.
  int from = std::max((row - 1) * kBlockHeight - 1, 0);
  int to = std::min(row * kBlockHeight, ScreenModel::kHeight - 1);
  auto bytes = static_cast<size_t>(to - from + 1) * ScreenModel::kWidth;
  std::uint8_t* saved = bands_.data() + static_cast<size_t>(row - 1) * kBandBytes;
  const std::uint8_t* now = screen.pixelRow(from);
  if (std::memcmp(saved, now, bytes) == 0) return true;
  std::memcpy(saved, now, bytes);
  return false;
}

bool ShownScreen::update(const ScreenModel& screen, ShownRows& rows) {
  bool all = known_ != &screen;
  bool any = false;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    auto index = static_cast<size_t>(row - 1);
    if (!all && screen.rowGeneration(row) == rowsSeen_[index]) continue;
    if (all || screen.graphicsGeneration(row) != graphicsSeen_[index]) {
      // A screen that clears its frame and draws it again has changed nothing the row shows.
      if (!keepBand(screen, row) || all) graphicsOf(screen, row, graphics_[index]);
      graphicsSeen_[index] = screen.graphicsGeneration(row);
    }
    build(screen, row, graphics_[index], rows[index]);
    rowsSeen_[index] = screen.rowGeneration(row);
    any = true;
  }
  known_ = &screen;
  return any;
}

}  // namespace zentab
