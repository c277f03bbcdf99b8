#!/usr/bin/env python3
"""Renders a tmux pane captured with `capture-pane -p -e` into a PNG, as a terminal shows it.

Usage: render_screen.py CAPTURE PNG [COLUMNS ROWS]

Each character is drawn in its own cell (East Asian wide ones over two), in the colours and
attributes of the SGR codes in the capture. The light box-drawing characters are drawn as
lines through the cells, so that the frame joins up as it does on a terminal; text uses
DejaVu Sans Mono and, for Japanese, IPAGothic. ImageMagick's convert does the drawing.
"""

import os
import re
import subprocess
import sys
import unicodedata

CELL_W, CELL_H, POINT, BASELINE = 10, 20, 16, 15
CJK_POINT = 19  # a full-width glyph fills its two cells, as terminals draw it
MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
MONO_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"
CJK = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"

# xterm's sixteen colours; default foreground light grey, background black.
PALETTE = [
    "#000000", "#cd0000", "#00cd00", "#cdcd00", "#0000ee", "#cd00cd", "#00cdcd", "#e5e5e5",
    "#7f7f7f", "#ff0000", "#00ff00", "#ffff00", "#5c5cff", "#ff00ff", "#00ffff", "#ffffff",
]
DEFAULT_FG, DEFAULT_BG = "#e5e5e5", "#000000"

# Box drawing: which arms of the cell each character has (left, right, up, down).
BOX = {
    "─": "lr", "│": "ud", "┌": "rd", "┐": "ld", "└": "ru", "┘": "lu",
    "├": "rud", "┤": "lud", "┬": "lrd", "┴": "lru", "┼": "lrud",
}


def colour_256(index):
    if index < 16:
        return PALETTE[index]
    if index < 232:
        index -= 16
        steps = [0, 95, 135, 175, 215, 255]
        r, g, b = steps[index // 36], steps[index // 6 % 6], steps[index % 6]
        return "#%02x%02x%02x" % (r, g, b)
    level = 8 + 10 * (index - 232)
    return "#%02x%02x%02x" % (level, level, level)


class Style:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg, self.bg, self.bold, self.reverse = None, None, False, False

    def apply(self, codes):
        codes = [int(c) if c else 0 for c in (codes.split(";") if codes else ["0"])]
        i = 0
        while i < len(codes):
            code = codes[i]
            if code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                value = colour_256(codes[i + 2])
                if code == 38:
                    self.fg = value
                else:
                    self.bg = value
                i += 3
                continue
            if code == 0:
                self.reset()
            elif code == 1:
                self.bold = True
            elif code == 22:
                self.bold = False
            elif code == 7:
                self.reverse = True
            elif code == 27:
                self.reverse = False
            elif 30 <= code <= 37:
                self.fg = PALETTE[code - 30]
            elif 90 <= code <= 97:
                self.fg = PALETTE[code - 90 + 8]
            elif code == 39:
                self.fg = None
            elif 40 <= code <= 47:
                self.bg = PALETTE[code - 40]
            elif 100 <= code <= 107:
                self.bg = PALETTE[code - 100 + 8]
            elif code == 49:
                self.bg = None
            i += 1

    def colours(self):
        fg, bg = self.fg or DEFAULT_FG, self.bg or DEFAULT_BG
        return (bg, fg) if self.reverse else (fg, bg)


def cells(capture, columns, rows):
    """(row, column, character, width, fg, bg, bold) for every character of the capture."""
    style = Style()
    token = re.compile(r"\x1b\[([0-9;]*)m|\x1b[^a-zA-Z]*[a-zA-Z]|(.)")
    for row, line in enumerate(capture.split("\n")[:rows]):
        column = 0
        for match in token.finditer(line):
            if match.group(1) is not None:
                style.apply(match.group(1))
                continue
            char = match.group(2)
            if char is None or column >= columns:
                continue
            width = 2 if unicodedata.east_asian_width(char) in ("W", "F") else 1
            fg, bg = style.colours()
            yield row, column, char, width, fg, bg, style.bold
            column += width


def escaped(char):
    return {"\\": "\\\\", "'": "\\'", "%": "%%"}.get(char, char)


def mvg(capture, columns, rows):
    width, height = columns * CELL_W, rows * CELL_H
    commands = ["viewbox 0 0 %d %d" % (width, height), "stroke-antialias 0",
                "fill '%s' stroke none rectangle 0,0 %d,%d" % (DEFAULT_BG, width, height)]
    texts = []
    for row, column, char, width, fg, bg, bold in cells(capture, columns, rows):
        x, y = column * CELL_W, row * CELL_H
        if bg != DEFAULT_BG:
            commands.append("fill '%s' stroke none rectangle %d,%d %d,%d"
                            % (bg, x, y, x + width * CELL_W - 1, y + CELL_H - 1))
        if char == " ":
            continue
        if char in BOX:
            cx, cy = x + CELL_W // 2, y + CELL_H // 2
            arms = {"l": (x, cy), "r": (x + CELL_W, cy), "u": (cx, y), "d": (cx, y + CELL_H)}
            for arm in BOX[char]:
                ex, ey = arms[arm]
                commands.append("stroke '%s' stroke-width 2 line %d,%d %d,%d" % (fg, cx, cy, ex, ey))
            continue
        wide = width == 2 or ord(char) > 0x2fff
        font = CJK if wide else (MONO_BOLD if bold else MONO)
        size = CJK_POINT if wide else POINT
        offset = (width * CELL_W - size) // 2 if wide and width == 2 else 0
        texts.append("font '%s' font-size %d fill '%s' stroke none text %d,%d '%s'"
                     % (font, size, fg, x + offset, y + BASELINE + (1 if wide else 0),
                        escaped(char)))
    return "\n".join(commands + texts) + "\n"


def main():
    if len(sys.argv) not in (3, 5):
        sys.exit(__doc__)
    columns, rows = (int(sys.argv[3]), int(sys.argv[4])) if len(sys.argv) == 5 else (80, 25)
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        capture = f.read()
    # Debian's ImageMagick policy refuses "-draw @file"; the MVG reader takes the drawing whole.
    drawing = sys.argv[2] + ".mvg"
    with open(drawing, "w", encoding="utf-8") as f:
        f.write(mvg(capture, columns, rows))
    try:
        subprocess.run(["convert", "mvg:" + drawing, "-bordercolor", DEFAULT_BG, "-border", "8",
                        "-strip", "PNG24:" + sys.argv[2]], check=True)
    finally:
        os.remove(drawing)


if __name__ == "__main__":
    main()
