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
constexpr int kFillShift = 24;  // two bits: which of kFills
constexpr std::uint32_t kGlyphBits = (1u << 21) - 1;
constexpr std::array<wchar_t, 4> kFills = {L' ', L'\u2500', L'\u2501', L'\u2015'};

// The machine's glyphs for the control bytes that are shown rather than obeyed.
constexpr std::array<wchar_t, 32> kControlGlyphs = {
    L' ',      L'\u263A', L'\u263B', L'\u2665', L'\u2666', L'\u2663', L'\u2660', L'\u2022',
    L'\u25D8', L'\u25CB', L'\u25D9', L'\u2642', L'\u2640', L'\u266A', L'\u266B', L'\u263C',
    L'\u25BA', L'\u25C4', L'\u2195', L'\u203C', L'\u00B6', L'\u00A7', L'\u25AC', L'\u21A8',
    L'\u2191', L'\u2193', L'\u2192', L'\u2190', L'\u221F', L'\u2194', L'\u25B2', L'\u25BC',
};

// On a terminal that draws the ambiguous characters two columns wide, the control glyphs that
// are ambiguous show as their half-width forms, or as the replacement.
wchar_t narrowEverywhere(wchar_t glyph, wchar_t replacement) {
  switch (glyph) {
    case L'\u2190':
      return L'\uFFE9';
    case L'\u2191':
      return L'\uFFEA';
    case L'\u2192':
      return L'\uFFEB';
    case L'\u2193':
      return L'\uFFEC';
    case L'\u2665':  // ♥ ♣ ♠ ↕ ¶ §
    case L'\u2663':
    case L'\u2660':
    case L'\u2195':
    case L'\u00B6':
    case L'\u00A7':
      return replacement;
    default:
      return glyph;
  }
}

// What fills the second column of a CP932 line character drawn one column wide: the rest of
// its horizontal stroke, light or heavy, where it has one to the right.
int fillOf(wchar_t glyph) {
  switch (glyph) {
    case L'\u2500':  // ─ ┌ └ ├ ┬ ┴ ┼, and ┠ ┰ ┸ ╂ with their light horizontals
    case L'\u250C':
    case L'\u2514':
    case L'\u251C':
    case L'\u252C':
    case L'\u2534':
    case L'\u253C':
    case L'\u2520':
    case L'\u2530':
    case L'\u2538':
    case L'\u2542':
      return 1;
    case L'\u2501':  // ━ ┏ ┗ ┣ ┳ ┻ ╋, and ┝ ┯ ┷ ┿ with their heavy horizontals
    case L'\u250F':
    case L'\u2517':
    case L'\u2523':
    case L'\u2533':
    case L'\u253B':
    case L'\u254B':
    case L'\u251D':
    case L'\u252F':
    case L'\u2537':
    case L'\u253F':
      return 2;
    case L'\u2015':  // ―, the horizontal bar
      return 3;
    default:
      return 0;
  }
}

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
      doubles_(size_t{1} << 16),
      bands_(kBandBytes * ScreenModel::kRows) {
  if (converter_ == reinterpret_cast<void*>(-1)) throw std::logic_error("iconv lacks CP932");
  replacement_ = wcwidth(L'\uFFFD') == 1 ? L'\uFFFD' : L'?';
  makeSingles();
}

void ShownScreen::makeSingles() {
  // U+FFFD is ambiguous too: where it would take two columns, one cell shows "?".
  singleReplacement_ = ambiguousWide_ ? L'?' : replacement_;
  for (int byte = 0; byte < 256; ++byte) {
    singles_[static_cast<size_t>(byte)] = singleGlyph(static_cast<unsigned char>(byte));
  }
}

void ShownScreen::setAmbiguousWide(bool wide) {
  if (wide == ambiguousWide_) return;
  ambiguousWide_ = wide;
  makeSingles();
  doubles_ = ZeroedVector<std::uint32_t>(doubles_.size());
  forget();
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
  if (glyph == 0 || wcwidth(glyph) != 1) return singleReplacement_;
  return ambiguousWide_ ? narrowEverywhere(glyph, singleReplacement_) : glyph;
}

ShownScreen::DoubleGlyph ShownScreen::doubleGlyph(unsigned char lead, unsigned char trail) {
  std::uint32_t& known = doubles_[static_cast<size_t>(lead) << 8 | trail];
  if (known == 0) {
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    wchar_t glyph = decode(bytes, 2);
    int width = glyph == 0 ? -1 : wcwidth(glyph);
    if (width != 1 && width != 2) glyph = replacement_;
    // Every CP932 character that wcwidth counts as one column is East Asian ambiguous: a
    // wide terminal gives it two, a narrow one gets a blank (or a line) in the second.
    bool wide = width == 2 || (ambiguousWide_ && glyph >= 0x80);
    int fill = wide ? 0 : fillOf(glyph);
    known = (static_cast<std::uint32_t>(glyph) & kGlyphBits) | kKnown | (wide ? kWide : 0) |
            static_cast<std::uint32_t>(fill) << kFillShift;
  }
  return {static_cast<wchar_t>(known & kGlyphBits), (known & kWide) != 0,
          kFills[(known >> kFillShift) & 3u]};
}

void ShownScreen::putDouble(ShownRow& out, int index, const Cell& lead, const Cell& trail) {
  DoubleGlyph shown = doubleGlyph(lead.byte, trail.byte);
  out[static_cast<size_t>(index)] = ShownCell{shown.glyph, lead.colour, false};
  out[static_cast<size_t>(index) + 1] =
      ShownCell{shown.wide ? L'\0' : shown.fill, lead.colour, false};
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
    wchar_t glyph = cell.kind == CellKind::Single ? singles_[cell.byte] : singleReplacement_;
    out[index] = ShownCell{glyph, cell.colour, false};
  }
  if (ambiguousWide_) pairLines(screen, row, out);
}

void ShownScreen::pairLines(const ScreenModel& screen, int row, ShownRow& out) const {
  const auto& cells = screen.cellRow(row);
  // The box drawing of the graphics is ambiguous (the half lines and braille are not).
  auto line = [&](int i) {
    const ShownCell& cell = out[static_cast<size_t>(i)];
    return cell.graphics && cell.glyph >= L'\u2500' && cell.glyph <= L'\u254B'
               ? lineArms(cell.glyph)
               : -1;
  };
  // A blank that would let graphics through, with none behind it: it may take half a line.
  auto open = [&](int i) {
    const Cell& cell = cells[static_cast<size_t>(i)];
    const ShownCell& shown = out[static_cast<size_t>(i)];
    return !shown.graphics && cell.kind == CellKind::Single && cell.byte == ' ' &&
           (cell.colour & 8) == 0 && shown.glyph == L' ';
  };
  auto pair = [&](int left, int right) {
    int leftArms = line(left), rightArms = line(right);
    int arms = ((leftArms >= 0 ? leftArms : rightArms) & kLeftArm) |
               ((rightArms >= 0 ? rightArms : leftArms) & kRightArm) |
               ((std::max(leftArms, 0) | std::max(rightArms, 0)) & (kUpArm | kDownArm));
    // One arm alone would be a half line, which is narrow: no pair then.
    if (arms == kLeftArm || arms == kRightArm || arms == kUpArm || arms == kDownArm) return false;
    std::uint8_t colour = out[static_cast<size_t>(leftArms >= 0 ? left : right)].colour;
    out[static_cast<size_t>(left)] = ShownCell{lineGlyphOf(arms), colour, true};
    out[static_cast<size_t>(right)] = ShownCell{L'\0', colour, true};
    return true;
  };
  constexpr int kLast = ScreenModel::kColumns - 1;
  for (int i = 0; i <= kLast; ++i) {
    if (line(i) < 0) continue;
    if (i < kLast && (line(i + 1) >= 0 || open(i + 1)) && pair(i, i + 1)) {
      ++i;
    } else if (i > 0 && open(i - 1) && pair(i - 1, i)) {
    } else {
      out[static_cast<size_t>(i)].glyph = graphicsDots(screen, row, i + 1);
    }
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
