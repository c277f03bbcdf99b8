// The least a program with a running clock can cost: ncurses shows HH:MM:SS where ZENTAB's
// header shows its clock and redraws it once a second, sleeping in poll on the terminal in
// between. bench/run measures ZENTAB's idle CPU and clock lag beside it. Any key ends it.
#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <ctime>

namespace {

using namespace std::chrono;

void showClock() {
  std::time_t now = system_clock::to_time_t(system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  mvaddstr(1, 65, text);
  refresh();
}

int millisToNextSecond() {
  auto now = system_clock::now().time_since_epoch();
  auto intoSecond = duration_cast<milliseconds>(now % seconds(1));
  return static_cast<int>(1000 - intoSecond.count());
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  curs_set(0);
  nodelay(stdscr, TRUE);
  for (;;) {
    showClock();
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // The extra millisecond lands the wake-up after the second has turned, not just before.
    if (poll(&input, 1, millisToNextSecond() + 1) > 0 && getch() != ERR) break;
  }
  endwin();
  return 0;
}
