#include "terminal/terminal_screen.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "process/process_signals.h"
#include "terminal/cell_writer.h"
#include "terminal/key_sequences.h"
#include "terminal/terminal_colours.h"
#include "terminal/width_probe.h"

namespace zentab {
namespace {

constexpr int kRows = ScreenModel::kRows;
constexpr int kColumns = ScreenModel::kColumns;
// A terminal of exactly 24 rows shows rows 2 to 25: row 1 holds little more than the top of
// the header's frame, while the status line and the questions are on rows 24 and 25.
constexpr int kLeastRows = kRows - 1;
constexpr const char* kNotice = "Please enlarge the window to 80x24";
// How long the rest of a sequence cut short by a read may take: ESC alone answers after it.
constexpr int kEscapeDelayMs = 25;
// The mouse's reports: presses, releases and the wheel (no motion), in the SGR form, whose
// numbers have no limit and whose bytes are all ASCII.
constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1000l";
// How long the answer to the width probe may take; without one the terminal counts as narrow.
constexpr int kProbeMs = 200;
// What ncurses is told stands in a cell whose glyph the terminal draws two columns wide though
// wcwidth counts one: a blank that is two columns for it too, written over at once.
constexpr wchar_t kWidePlaceholder = L'\u3000';

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A glyph the terminal draws over two cells though ncurses would count it one column.
bool stretched(const ShownRow& row, int column) {
  auto index = static_cast<size_t>(column);
  return row[index].glyph != L'\0' && column + 1 < kColumns && row[index + 1].glyph == L'\0' &&
         wcwidth(row[index].glyph) == 1;
}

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

void letSizeSignalIn(bool in) {
  sigset_t size;
  sigemptyset(&size);
  sigaddset(&size, SIGWINCH);
  pthread_sigmask(in ? SIG_UNBLOCK : SIG_BLOCK, &size, nullptr);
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

void setCell(int row, int column, const ShownCell& cell, bool colours, wchar_t glyph) {
  short terminalColour = terminalColourOf(cell);
  attr_t attributes = A_NORMAL;
  if (!cell.graphics) {
    if ((cell.colour & 8u) != 0) attributes |= A_REVERSE;
    if ((cell.colour & 16u) != 0) attributes |= A_BLINK;
    // Without colours, text in any colour but white stands out from plain text in bold.
    if (!colours && terminalColour != COLOR_WHITE) attributes |= A_BOLD;
  }
  const auto pair = static_cast<short>(colours ? terminalColour + 1 : 0);
  wchar_t text[2] = {glyph, L'\0'};
  cchar_t character;
  setcchar(&character, text, attributes, pair, nullptr);
  // The bottom right cell reports an error (the cursor cannot move on) but is written.
  mvwadd_wch(stdscr, row, column, &character);
}

}  // namespace

std::unique_ptr<TerminalScreen> TerminalScreen::open(const TerminalChoices& choices) {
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
  return std::unique_ptr<TerminalScreen>(new TerminalScreen(terminal, choices));
}

TerminalScreen::TerminalScreen(::screen* terminal, const TerminalChoices& choices)
    : terminal_(terminal), choices_(choices), ambiguousWidth_(choices.ambiguousWidth) {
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
  set_escdelay(kEscapeDelayMs);
  decoder_ = std::make_unique<InputDecoder>(terminalKeySequences(), keys_);
  // A change of the window's size is let in only while the key wait sleeps, so that one that
  // comes while the program works wakes the next wait rather than being missed.
  sigset_t size;
  sigemptyset(&size);
  sigaddset(&size, SIGWINCH);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &size, &before);
  sizeSignalWasBlocked_ = sigismember(&before, SIGWINCH) == 1;
  pollMask_ = before;
  sigdelset(&pollMask_, SIGWINCH);
  colours_ = coloursWanted();
  if (colours_) setUpColours();
  // Terminals whose entry names the mouse's report (kmous) take the modes that ask for it.
  mouse_ = choices.mouse && !capability("kmous").empty();
  writer_ = CellWriter::make(colours_);
  if (!writer_) overlay_ = CellWriter::makeForOverlay(colours_);
  for (ShownRow& row : painted_) row.fill(ShownCell{});
  // Until the first return from endwin, ncurses flushes its output at every cursor move (a
  // page turn left in 32 writes); one round trip makes each update a single write.
  endwin();
  wrefresh(stdscr);
  clearok(curscr, TRUE);
  publishResetText();
  setInputModes(true);
  if (ambiguousWidth_ == 0) askWidth();
}

void TerminalScreen::askWidth() {
  // The probe character at the start of the second line (the first repaint clears it): the
  // answer's line is never 1, so it cannot read as a key such as Shift+F3 (ESC [ 1 ; 2 R).
  Bytes character = widthProbeCharacter();
  Bytes move = capability("cup");
  if (character.empty() || move.empty() || LINES < 2 || isatty(STDIN_FILENO) == 0) {
    ambiguousWidth_ = 1;
    return;
  }
  writeOut(Bytes(tiparm(move.c_str(), 1, 0)) + character + "\x1b[6n");
  probeDeadline_ = steadyMs() + kProbeMs;
  probing_ = true;
  writtenLine_ = -1;
}

int TerminalScreen::ambiguousWidth() {
  while (probing_) {
    std::int64_t left = probeDeadline_ - steadyMs();
    if (left <= 0) break;
    short events = 0;
    int ready = pollInput(static_cast<int>(left), events);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (events & POLLIN) == 0 || !readOnce()) break;
  }
  probing_ = false;
  if (ambiguousWidth_ == 0) ambiguousWidth_ = 1;  // no answer: as wcwidth counts
  return ambiguousWidth_;
}

void TerminalScreen::setInputModes(bool on) const {
  // ncurses would send the keypad's mode only from its own key reading, which is not used.
  writeOut(capability(on ? "smkx" : "rmkx") + (mouse_ ? (on ? kMouseOn : kMouseOff) : ""));
}

TerminalScreen::~TerminalScreen() {
  // The notice is no last screen to leave behind; the device prints the real one instead.
  if (noticeShown_) {
    werase(stdscr);
    wrefresh(stdscr);
  }
  Bytes below = lineBelow();
  if (!suspended_) setInputModes(false);
  if (!isendwin()) endwin();
  writeOut(below);
  delscreen(terminal_);
  process_signals::uninstall();
  if (!sizeSignalWasBlocked_) letSizeSignalIn(true);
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
  Bytes text = capability("rmkx") + (mouse_ ? kMouseOff : "") + capability("sgr0") +
               capability("op") + capability("cnorm");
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
    if (cell.glyph != L'\0') setCell(line, column, cell, colours_, glyphForNcurses(cells, column));
  }
}

wchar_t TerminalScreen::glyphForNcurses(const ShownRow& row, int column) const {
  return stretched(row, column) ? kWidePlaceholder : row[static_cast<size_t>(column)].glyph;
}

void TerminalScreen::overlayStretched(const std::array<bool, kRows>& rows) {
  if (ambiguousWidth_ != 2) return;
  CellWriter* writer = writer_ ? writer_.get() : overlay_.get();
  if (writer == nullptr) return;
  Bytes out;
  for (int row = firstRow(); row <= kRows; ++row) {
    if (!rows[static_cast<size_t>(row - 1)]) continue;
    const ShownRow& cells = painted_[static_cast<size_t>(row - 1)];
    int line = row - firstRow();
    for (int column = 0; column < kColumns; ++column) {
      // Where the last cell would make the screen scroll, the placeholder stays.
      if (!stretched(cells, column) || (line == LINES - 1 && column + 2 == kColumns && !writer_)) {
        continue;
      }
      writer->put(out, line, column, cells[static_cast<size_t>(column)]);
    }
  }
  if (out.empty()) return;
  writer->finish(out, std::clamp(cursorRow_, firstRow(), kRows) - firstRow(),
                 std::clamp(cursorColumn_, 1, kColumns) - 1);
  writeOut(out);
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
    setCell(line, from, next[static_cast<size_t>(from)], colours_, glyphForNcurses(next, from));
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
  std::array<bool, kRows> all;
  all.fill(true);
  overlayStretched(all);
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
  std::array<bool, kRows> changed{};
  for (int row = 1; row <= kRows; ++row) {
    const ShownRow& next = rows[static_cast<size_t>(row - 1)];
    ShownRow& before = painted_[static_cast<size_t>(row - 1)];
    if (next == before) continue;
    if (row >= firstRow()) paintChanges(row, before, next);
    before = next;
    changed[static_cast<size_t>(row - 1)] = true;
  }
  placeCursor();
  wrefresh(stdscr);
  // ncurses may have written any cell of a row it touched, placeholders included.
  overlayStretched(changed);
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
  setInputModes(false);
  def_prog_mode();
  endwin();
  // The external program gets the size signal as usual.
  if (!sizeSignalWasBlocked_) letSizeSignalIn(true);
  suspended_ = true;
}

void TerminalScreen::resume() {
  if (!suspended_) return;
  if (!sizeSignalWasBlocked_) letSizeSignalIn(false);
  reset_prog_mode();
  // The external program may have left the keypad in its own mode.
  setInputModes(true);
  suspended_ = false;
  publishResetText();
  followWindowSize();
}

void TerminalScreen::bell() {
  if (!suspended_) ::beep();
}

void TerminalScreen::resized() {
  // ncurses has already taken the new LINES and COLS.
  publishResetText();
  repaintAll();
}

void TerminalScreen::followWindowSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
  if (size.ws_row == LINES && size.ws_col == COLS) return;
  resizeterm(size.ws_row, size.ws_col);
  resized();
}

void TerminalScreen::takeBackAfterStop() {
  if (process_signals::takeContinued()) {
    // Back from Ctrl-Z: the shell has had the terminal, keypad mode and screen included.
    setInputModes(true);
    resized();
  }
}

InputEvent TerminalScreen::takeInput() {
  if (input_.empty()) return {};
  InputEvent next = std::move(input_.front());
  input_.pop_front();
  return next;
}

int TerminalScreen::pollInput(int timeoutMs, short& events) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  timespec timeout{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1'000'000};
  int ready = ::ppoll(&input, 1, &timeout, &pollMask_);
  // The window's size signal comes in only here, in this wait or in the short ones inside a
  // key; the key wait looks at the size once after any of them.
  if (ready < 0 && errno == EINTR) signalled_ = true;
  events = input.revents;
  return ready;
}

bool TerminalScreen::readOnce() {
  char bytes[4096];
  ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (got < 0) return errno == EINTR || errno == EAGAIN;
  if (got == 0) return false;         // the end of a file or a pipe, or a terminal hung up
  InputDecoder& decoder = *decoder_;  // made when the terminal was taken
  std::vector<DecodedInput> decoded;
  decoder.take(std::string_view(bytes, static_cast<size_t>(got)), decoded);
  // A sequence or character cut short by the read: its rest follows at once, or never.
  while (decoder.holding()) {
    short events = 0;
    int ready = pollInput(kEscapeDelayMs, events);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (events & POLLIN) == 0) {
      decoder.finish(decoded);
      break;
    }
    got = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (got <= 0) {
      decoder.finish(decoded);
      break;
    }
    decoder.take(std::string_view(bytes, static_cast<size_t>(got)), decoded);
  }
  deliver(decoded);
  return true;
}

void TerminalScreen::deliver(const std::vector<DecodedInput>& decoded) {
  for (const DecodedInput& input : decoded) {
    switch (input.kind) {
      case DecodedInput::Kind::Key:
        if (noticeShown_) {
          bell();  // the program's screen is hidden: no key may act unseen
        } else {
          input_.push_back(InputEvent{input.key, std::nullopt});
        }
        break;
      case DecodedInput::Kind::Mouse:
        if (std::optional<MouseEvent> mouse = mouseEvent(input); mouse && !noticeShown_) {
          input_.push_back(InputEvent{{}, mouse});
        }
        break;
      case DecodedInput::Kind::CursorReport:
        // The answer to the width probe; any other (late, or not ours) is dropped.
        if (probing_) {
          ambiguousWidth_ = widthFromAnswer(1, input.column);
          probing_ = false;
        }
        break;
    }
  }
}

std::optional<MouseEvent> TerminalScreen::mouseEvent(const DecodedInput& report) const {
  // Only while asked for (another program may have left the reports on); presses and the
  // wheel, whatever Shift, Alt or Ctrl with them; no releases, no motion.
  constexpr int kModifiers = 4 | 8 | 16, kMotion = 32, kWheel = 64;
  if (!mouse_ || report.release || (report.button & kMotion) != 0) return std::nullopt;
  MouseEvent mouse;
  mouse.row = report.line + firstRow() - 1;
  mouse.column = report.column;
  if (mouse.row < 1 || mouse.row > kRows || mouse.column < 1 || mouse.column > kColumns) {
    return std::nullopt;
  }
  int button = report.button & ~kModifiers;
  if (button == kWheel) {
    mouse.kind = MouseEvent::Kind::WheelUp;
  } else if (button == kWheel + 1) {
    mouse.kind = MouseEvent::Kind::WheelDown;
  } else if (button <= 2) {
    mouse.button = button;
  } else {
    return std::nullopt;  // the wheel sideways, extra buttons
  }
  return mouse;
}

TerminalScreen::Waited TerminalScreen::waitForInput(int timeoutMs) {
  takeBackAfterStop();
  if (std::exchange(signalled_, false)) followWindowSize();
  short events = 0;
  int ready = pollInput(std::max(timeoutMs, 0), events);
  if (ready < 0) {
    if (errno != EINTR) return Waited::Ended;
    // A signal: the continuation after Ctrl-Z, or a change of the window's size.
    signalled_ = false;
    takeBackAfterStop();
    followWindowSize();
    return Waited::Nothing;
  }
  if (ready == 0) return Waited::Nothing;
  if ((events & POLLIN) == 0) return Waited::Ended;  // the terminal is gone
  return readOnce() ? Waited::Input : Waited::Ended;
}

void TerminalScreen::dropTypedInput() {
  short events = 0;
  while (pollInput(0, events) > 0 && (events & POLLIN) != 0 && readOnce()) {
  }
  input_.clear();
}

}  // namespace zentab
