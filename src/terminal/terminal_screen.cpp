#include "terminal/terminal_screen.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "process/process_signals.h"
#include "terminal/cell_writer.h"
#include "terminal/terminal_colours.h"

namespace zentab {
namespace {

constexpr int kRows = ScreenModel::kRows;
constexpr int kColumns = ScreenModel::kColumns;
// A terminal of exactly 24 rows shows rows 2 to 25: row 1 holds little more than the top of
// the header's frame, while the status line and the questions are on rows 24 and 25.
constexpr int kLeastRows = kRows - 1;
constexpr const char* kNotice = "Please enlarge the window to 80x24";

// A capability string, or empty where the terminal lacks it.
Bytes capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

void emptyCapability(const char* name) {
  char* value = tigetstr(name);
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) value[0] = '\0';
}

void writeOut(const Bytes& text) {
  std::fflush(stdout);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t written = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

// NO_COLOR (set and not empty) asks for no colour, whatever the terminal could do.
bool coloursWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  return has_colors() && (noColour == nullptr || noColour[0] == '\0');
}

// Colour pair n + 1 is terminal colour n on black. Where the terminal has the bright
// colours they are used, as the eight colours of the machine are all at full strength.
void setUpColours() {
  start_color();
  // Without it endwin would clear the bottom row in the default colours.
  use_default_colors();
  for (short colour = 0; colour < 8; ++colour) {
    short foreground =
        colour != COLOR_BLACK && COLORS >= 16 ? static_cast<short>(colour + 8) : colour;
    init_pair(static_cast<short>(colour + 1), foreground, COLOR_BLACK);
  }
}

void setCell(int row, int column, const ShownCell& cell, bool colours) {
  short terminalColour = terminalColourOf(cell);
  attr_t attributes = A_NORMAL;
  if (!cell.graphics) {
    if ((cell.colour & 8u) != 0) attributes |= A_REVERSE;
    if ((cell.colour & 16u) != 0) attributes |= A_BLINK;
    // Without colours, text in any colour but white stands out from plain text in bold.
    if (!colours && terminalColour != COLOR_WHITE) attributes |= A_BOLD;
  }
  short pair = colours ? static_cast<short>(terminalColour + 1) : 0;
  wchar_t text[2] = {cell.glyph, L'\0'};
  cchar_t character;
  setcchar(&character, text, attributes, pair, nullptr);
  // The bottom right cell reports an error (the cursor cannot move on) but is written.
  mvwadd_wch(stdscr, row, column, &character);
}

}  // namespace

std::unique_ptr<TerminalScreen> TerminalScreen::open() {
  process_signals::install();
  // Exported LINES and COLUMNS would fix the size for good, even across changes of the
  // window's size; the window's real size is the one to follow. (The program's Environment was
  // captured before, so external programs still get them.)
  unsetenv("LINES");
  unsetenv("COLUMNS");
  ::screen* terminal = newterm(nullptr, stdout, stdin);
  if (terminal == nullptr) {
    process_signals::uninstall();
    return nullptr;
  }
  set_term(terminal);
  // Without cursor addressing (TERM=dumb) nothing of the screen would show.
  if (capability("cup").empty()) {
    endwin();
    delscreen(terminal);
    process_signals::uninstall();
    return nullptr;
  }
  return std::unique_ptr<TerminalScreen>(new TerminalScreen(terminal));
}

TerminalScreen::TerminalScreen(::screen* terminal) : terminal_(terminal) {
  // ncurses has no switch for staying on the normal screen: it has queued the switch to the
  // alternate one, so that goes out first, then the way back; with both strings emptied no
  // later refresh, suspend or end sends them again.
  wrefresh(stdscr);
  Bytes leave = capability("rmcup");
  if (!leave.empty()) writeOut(leave);
  emptyCapability("smcup");
  emptyCapability("rmcup");
  clearok(curscr, TRUE);

  cbreak();  // keeps ISIG: Ctrl-C still raises SIGINT, whose handler restores the terminal
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // Some entries (tmux-256color) lack the keypad's Enter although the keypad sends it.
  if (capability("kent").empty()) define_key("\033OM", KEY_ENTER);
  nodelay(stdscr, TRUE);
  typeahead(-1);
  // ESCDELAY from the environment is read inside newterm and would override an earlier call.
  set_escdelay(25);
  colours_ = coloursWanted();
  if (colours_) setUpColours();
  writer_ = CellWriter::make(colours_);
  for (ShownRow& row : painted_) row.fill(ShownCell{});
  // Until the first return from endwin, ncurses flushes its output at every cursor move (a
  // page turn left in 32 writes); one round trip makes each update a single write.
  endwin();
  wrefresh(stdscr);
  clearok(curscr, TRUE);
  publishResetText();
}

TerminalScreen::~TerminalScreen() {
  // The notice is no last screen to leave behind; the device prints the real one instead.
  if (noticeShown_) {
    werase(stdscr);
    wrefresh(stdscr);
  }
  Bytes below = lineBelow();
  if (!isendwin()) endwin();
  writeOut(below);
  delscreen(terminal_);
  process_signals::uninstall();
}

bool TerminalScreen::fits() const {
  return LINES >= kLeastRows && COLS >= kColumns;
}

int TerminalScreen::firstRow() const {
  return LINES == kLeastRows ? 2 : 1;
}

Bytes TerminalScreen::lineBelow() const {
  // endwin leaves the cursor on the terminal's bottom row.
  if (LINES > kRows) {
    Bytes move = capability("cup");
    if (!move.empty()) return tiparm(move.c_str(), kRows, 0);
  }
  return "\r\n";
}

void TerminalScreen::publishResetText() const {
  Bytes text = capability("rmkx") + capability("sgr0") + capability("op") + capability("cnorm");
  Bytes move = capability("cup");
  if (!move.empty()) text += tiparm(move.c_str(), std::min(LINES - 1, kRows), 0);
  if (LINES <= kRows) text += "\r\n";
  process_signals::setResetText(text);
}

void TerminalScreen::showNotice() {
  clearok(curscr, TRUE);  // what the terminal shows may have come from the cell writer
  werase(stdscr);
  wattrset(stdscr, A_NORMAL);
  mvwaddnstr(stdscr, 0, 0, kNotice, std::max(COLS - 1, 0));
  wrefresh(stdscr);
  noticeShown_ = true;
}

void TerminalScreen::paintRow(int row) {
  int line = row - firstRow();
  if (line < 0) return;
  wmove(stdscr, line, 0);
  wclrtoeol(stdscr);
  const ShownRow& cells = painted_[static_cast<size_t>(row - 1)];
  for (int column = 0; column < kColumns; ++column) {
    const ShownCell& cell = cells[static_cast<size_t>(column)];
    if (cell.glyph != L'\0') setCell(line, column, cell, colours_);
  }
}

// Only the cells that differ, so ncurses compares and converts less. A changed right half
// of a wide character is written from its left cell, as ncurses needs.
void TerminalScreen::paintChanges(int row, const ShownRow& before, const ShownRow& next) {
  int line = row - firstRow();
  int written = -1;
  for (int column = 0; column < kColumns; ++column) {
    auto index = static_cast<size_t>(column);
    if (next[index] == before[index]) continue;
    int from = next[index].glyph == L'\0' && column > 0 ? column - 1 : column;
    if (from <= written) continue;
    setCell(line, from, next[static_cast<size_t>(from)], colours_);
    written = from;
  }
}

void TerminalScreen::placeCursor() {
  wmove(stdscr, std::clamp(cursorRow_, firstRow(), kRows) - firstRow(),
        std::clamp(cursorColumn_, 1, kColumns) - 1);
}

void TerminalScreen::repaintAll() {
  if (!fits()) {
    showNotice();
    return;
  }
  noticeShown_ = false;
  clearok(curscr, TRUE);
  werase(stdscr);
  for (int row = 1; row <= kRows; ++row) paintRow(row);
  placeCursor();
  wrefresh(stdscr);
  writtenLine_ = -1;
}

void TerminalScreen::paint(const ShownRows& rows, int cursorRow, int cursorColumn,
                           bool everything) {
  cursorRow_ = cursorRow;
  cursorColumn_ = cursorColumn;
  if (everything || noticeShown_ || !fits()) {
    painted_ = rows;
    if (!fits() && noticeShown_) return;  // the notice stays until the window is large enough
    repaintAll();
    return;
  }
  if (writer_) {
    writeChanges(rows);
    return;
  }
  for (int row = 1; row <= kRows; ++row) {
    const ShownRow& next = rows[static_cast<size_t>(row - 1)];
    ShownRow& before = painted_[static_cast<size_t>(row - 1)];
    if (next == before) continue;
    if (row >= firstRow()) paintChanges(row, before, next);
    before = next;
  }
  placeCursor();
  wrefresh(stdscr);
}

void TerminalScreen::writeChanges(const ShownRows& rows) {
  Bytes out;
  out.reserve(4096);
  for (int row = 1; row <= kRows; ++row) {
    const ShownRow& next = rows[static_cast<size_t>(row - 1)];
    ShownRow& before = painted_[static_cast<size_t>(row - 1)];
    if (next == before) continue;
    if (row >= firstRow()) writer_->changeRow(out, row - firstRow(), before, next);
    before = next;
  }
  int line = std::clamp(cursorRow_, firstRow(), kRows) - firstRow();
  int column = std::clamp(cursorColumn_, 1, kColumns) - 1;
  if (out.empty() && line == writtenLine_ && column == writtenColumn_) return;
  writer_->finish(out, line, column);
  writeOut(out);
  writtenLine_ = line;
  writtenColumn_ = column;
  // ncurses no longer knows what the terminal shows: its next update paints everything.
  clearok(curscr, TRUE);
}

void TerminalScreen::suspend() {
  if (suspended_) return;
  process_signals::setResetText({});
  def_prog_mode();
  endwin();
  suspended_ = true;
}

void TerminalScreen::resume() {
  if (!suspended_) return;
  reset_prog_mode();
  // The external program may have left the keypad in its own mode.
  keypad(stdscr, TRUE);
  std::fflush(stdout);
  suspended_ = false;
  publishResetText();
}

void TerminalScreen::bell() {
  if (!suspended_) ::beep();
}

void TerminalScreen::resized() {
  // ncurses has already taken the new LINES and COLS.
  publishResetText();
  repaintAll();
}

bool TerminalScreen::skipRestOf(EscapeSequence sequence) {
  bool skipped = false;
  for (;;) {
    wint_t key = 0;
    int status = wget_wch(stdscr, &key);
    if (status == ERR) return skipped;  // nothing more at once: it was the ESC key
    skipped = true;
    if (status == KEY_CODE_YES && key == static_cast<wint_t>(KEY_RESIZE)) {
      resized();
      return true;
    }
    if (!sequence.takeNext(status == KEY_CODE_YES, key)) return true;
  }
}

std::optional<Bytes> TerminalScreen::nextKey() {
  if (process_signals::takeContinued()) {
    // Back from Ctrl-Z: the shell has had the terminal, keypad mode and screen included.
    writeOut(capability("smkx"));
    resized();
    return Bytes{};
  }
  wint_t key = 0;
  int status = wget_wch(stdscr, &key);
  if (status == ERR) return std::nullopt;
  if (status == KEY_CODE_YES && key == static_cast<wint_t>(KEY_RESIZE)) {
    resized();
    return Bytes{};
  }
  Bytes text = keyOf(status, key);
  if (noticeShown_) {
    // The program's screen is hidden: no key may act unseen.
    bell();
    return Bytes{};
  }
  return text;
}

Bytes TerminalScreen::keyOf(int status, wint_t key) {
  if (status == OK && key == 0x1B && skipRestOf(EscapeSequence{})) return Bytes{};
  if (status == KEY_CODE_YES && key == static_cast<wint_t>(KEY_MOUSE)) {
    // Mouse reports are never asked for, but a program that ended badly may have left them
    // on. ncurses has taken the report's start (the entry's kmous); its rest, raw bytes that
    // could read as command letters, follows at once.
    EscapeSequence report;
    Bytes start = capability("kmous");
    bool more = true;
    for (size_t i = 1; i < start.size() && more; ++i) {
      more = report.takeNext(false, static_cast<unsigned char>(start[i]));
    }
    if (more) skipRestOf(report);
    return Bytes{};
  }
  return keys_.keyText(status == KEY_CODE_YES, key);
}

}  // namespace zentab
