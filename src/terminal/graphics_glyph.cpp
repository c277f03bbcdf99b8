#include "terminal/graphics_glyph.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace zentab {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

bool lit(const ScreenModel& screen, int x, int y) {
  if (x < 0 || y < 0 || x >= ScreenModel::kWidth || y >= ScreenModel::kHeight) return false;
  return screen.pixel(x, y) != 0;
}

// A line leaves the block through an edge when it runs over that edge: the two pixels inside
// and the neighbour's pixel outside are lit. A line that only touches the edge (a frame side
// drawn along the block's border) is not an arm towards the neighbour.
struct Arms {
  bool left = false, right = false, up = false, down = false;
};

Arms armsOf(const ScreenModel& screen, int x0, int y0) {
  Arms arms;
  for (int y = y0; y < y0 + kCellHeight; ++y) {
    arms.left =
        arms.left || (lit(screen, x0 - 1, y) && lit(screen, x0, y) && lit(screen, x0 + 1, y));
    int x1 = x0 + kCellWidth - 1;
    arms.right =
        arms.right || (lit(screen, x1 + 1, y) && lit(screen, x1, y) && lit(screen, x1 - 1, y));
  }
  for (int x = x0; x < x0 + kCellWidth; ++x) {
    arms.up = arms.up || (lit(screen, x, y0 - 1) && lit(screen, x, y0) && lit(screen, x, y0 + 1));
    int y1 = y0 + kCellHeight - 1;
    arms.down =
        arms.down || (lit(screen, x, y1 + 1) && lit(screen, x, y1) && lit(screen, x, y1 - 1));
  }
  return arms;
}

// Indexed by left | right << 1 | up << 2 | down << 3.
constexpr std::array<wchar_t, 16> kLineGlyphs = {
    L' ',      L'\u2574', L'\u2576', L'\u2500',  // -, left, right, left+right
    L'\u2575', L'\u2518', L'\u2514', L'\u2534',  // up, ┘, └, ┴
    L'\u2577', L'\u2510', L'\u250C', L'\u252C',  // down, ┐, ┌, ┬
    L'\u2502', L'\u2524', L'\u251C', L'\u253C',  // │, ┤, ├, ┼
};

wchar_t lineGlyph(const Arms& arms) {
  int index = (arms.left ? kLeftArm : 0) | (arms.right ? kRightArm : 0) | (arms.up ? kUpArm : 0) |
              (arms.down ? kDownArm : 0);
  return kLineGlyphs[static_cast<size_t>(index)];
}

// Braille dots of a 2x4 grid, each dot standing for 4x4 pixels.
wchar_t dotGlyph(const ScreenModel& screen, int x0, int y0) {
  static constexpr std::array<std::array<int, 4>, 2> kDotBits = {
      {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};
  int bits = 0;
  for (int dx = 0; dx < 2; ++dx) {
    for (int dy = 0; dy < 4; ++dy) {
      bool any = false;
      for (int y = y0 + dy * 4; y < y0 + dy * 4 + 4 && !any; ++y) {
        for (int x = x0 + dx * 4; x < x0 + dx * 4 + 4 && !any; ++x) any = lit(screen, x, y);
      }
      if (any) bits |= kDotBits[static_cast<size_t>(dx)][static_cast<size_t>(dy)];
    }
  }
  return static_cast<wchar_t>(0x2800 + bits);
}

// Most blocks are empty: eight pixels at a time tell it.
bool anyLit(const ScreenModel& screen, int x0, int y0) {
  if (x0 < 0 || y0 < 0 || x0 + kCellWidth > ScreenModel::kWidth ||
      y0 + kCellHeight > ScreenModel::kHeight) {
    return true;  // the slow way decides
  }
  for (int y = y0; y < y0 + kCellHeight; ++y) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, screen.pixelRow(y) + x0, sizeof eight);
    if (eight != 0) return true;
  }
  return false;
}

}  // namespace

int lineArms(wchar_t glyph) {
  for (size_t arms = 1; arms < kLineGlyphs.size(); ++arms) {
    if (kLineGlyphs[arms] == glyph) return static_cast<int>(arms);
  }
  return -1;
}

wchar_t lineGlyphOf(int arms) {
  return kLineGlyphs[static_cast<size_t>(arms & 15)];
}

wchar_t graphicsDots(const ScreenModel& screen, int row, int column) {
  return dotGlyph(screen, (column - 1) * kCellWidth, (row - 1) * kCellHeight);
}

GraphicsGlyph graphicsGlyph(const ScreenModel& screen, int row, int column) {
  int x0 = (column - 1) * kCellWidth;
  int y0 = (row - 1) * kCellHeight;
  if (!anyLit(screen, x0, y0)) return {};
  std::array<int, 8> counts{};
  int litCount = 0;
  for (int y = y0; y < y0 + kCellHeight; ++y) {
    for (int x = x0; x < x0 + kCellWidth; ++x) {
      std::uint8_t colour = screen.pixel(x, y);
      if (colour == 0) continue;
      ++counts[colour & 7u];
      ++litCount;
    }
  }
  if (litCount == 0) return {};

  GraphicsGlyph result;
  for (std::uint8_t colour = 1; colour < 8; ++colour) {
    if (counts[colour] > counts[result.colour]) result.colour = colour;
  }
  wchar_t line = lineGlyph(armsOf(screen, x0, y0));
  result.glyph = line != L' ' ? line : dotGlyph(screen, x0, y0);
  return result;
}

}  // namespace zentab
