#include "terminal/terminal_check.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "terminal/input_decoder.h"
#include "terminal/width_probe.h"

namespace zentab {
namespace {

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool writeAll(int terminal, const Bytes& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t written = ::write(terminal, text.data() + done, text.size() - done);
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// Reads the answer to the probe; whatever else comes meanwhile is dropped.
int readAnswer(int terminal, std::int64_t deadline) {
  KeyTranslator keys;
  InputDecoder decoder({}, keys);
  std::vector<DecodedInput> decoded;
  for (std::int64_t left; (left = deadline - steadyMs()) > 0;) {
    pollfd ready{terminal, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left)) <= 0 || (ready.revents & POLLIN) == 0) continue;
    char bytes[256];
    ssize_t got = ::read(terminal, bytes, sizeof bytes);
    if (got <= 0) return 0;
    decoder.take(std::string_view(bytes, static_cast<size_t>(got)), decoded);
    for (const DecodedInput& input : decoded) {
      if (input.kind == DecodedInput::Kind::CursorReport) return widthFromAnswer(1, input.column);
    }
    decoded.clear();
  }
  return 0;
}

}  // namespace

WidthAnswer askTerminalWidth(int timeoutMs) {
  WidthAnswer answer;
  Bytes character = widthProbeCharacter();
  if (character.empty()) {
    answer.problem = "the locale's character set cannot write the characters";
    return answer;
  }
  // The terminal itself, so that the report may go to a file or a pipe.
  int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios saved{};
  if (terminal < 0 || tcgetattr(terminal, &saved) != 0) {
    if (terminal >= 0) ::close(terminal);
    answer.problem = "there is no terminal (/dev/tty) to ask";
    return answer;
  }
  termios quiet = saved;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  quiet.c_cc[VMIN] = 1;
  quiet.c_cc[VTIME] = 0;
  tcsetattr(terminal, TCSANOW, &quiet);
  // At the start of the line, the probe character, the question; then the line is blank again.
  if (writeAll(terminal, "\r" + character + "\x1b[6n")) {
    answer.width = readAnswer(terminal, steadyMs() + timeoutMs);
  }
  writeAll(terminal, "\r\x1b[K");
  tcsetattr(terminal, TCSAFLUSH, &saved);
  ::close(terminal);
  return answer;
}

}  // namespace zentab
