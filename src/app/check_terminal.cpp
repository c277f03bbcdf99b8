/*
 * Prints the report in one pass, and the point it reaches sets the exit status. A locale problem
 * ends it early, before the terminal is asked anything. Otherwise the locale is put in force, the
 * choices are read from the environment and the terminal is asked for its width. The answer is
 * then compared with a width set by the user.
 */
#include "app/check_terminal.h"

#include <clocale>
#include <string>

#include "terminal/terminal_check.h"
#include "terminal/terminal_choices.h"

namespace zentab {
namespace {

// As long as the screens wait for the answer; a second here, for a slow connection.
constexpr int kAskMs = 1000;

std::string columns(int width) {
  return width == 2 ? "2 columns" : "1 column";
}

}  // namespace

int checkTerminal(Environment& environment, const LocaleChoice& locale, std::ostream& out) {
  const std::string term = environment.get("TERM").value_or("");
  out << "Terminal: TERM=" << (term.empty() ? "(unset)" : term) << ", character set "
      << (locale.codeset.empty() ? "(none)" : locale.codeset) << "\n";
  if (!locale.problem.empty()) {
    out << "  " << locale.problem << "\n";
    return 1;
  }
  applyLocale(locale, environment);
  std::setlocale(LC_ALL, "");
  const TerminalChoices choices = TerminalChoices::fromEnvironment();
  out << "East Asian ambiguous characters (box drawing, circled digits, Greek):\n";
  // Flushed because the question can take up to kAskMs, and the heading should not sit in the
  // buffer meanwhile.
  out.flush();
  WidthAnswer answer = askTerminalWidth(kAskMs);
  if (!answer.problem.empty()) {
    out << "  the terminal was not asked: " << answer.problem << "\n";
  } else if (answer.width == 0) {
    out << "  the terminal did not answer within " << kAskMs / 1000.0
        << " s (the screens wait 0.2 s, then count 1 column)\n";
  } else {
    out << "  the terminal draws them " << columns(answer.width) << " wide\n";
  }
  if (choices.ambiguousWidth != 0) {
    out << "  ZENTAB_AMBIGUOUS_WIDTH=" << choices.ambiguousWidth << " draws them "
        << columns(choices.ambiguousWidth) << " wide without asking\n";
    // Width 0 means no answer, so there is nothing to contradict; a set 2 against an answered 1
    // warns.
    if (answer.width != 0 && answer.width != choices.ambiguousWidth) {
      out << "  warning: that is not what the terminal answered; rows would be out of line\n";
    }
  } else {
    int used = answer.width != 0 ? answer.width : 1;
    out << "  the screens draw them " << columns(used)
        << " wide; ZENTAB_AMBIGUOUS_WIDTH=1 or 2 sets it without asking\n";
  }
  out << "Mouse: "
      << (choices.mouse ? "on, where the terminal reports it (ZENTAB_MOUSE=0 turns it off;"
                          " hold Shift to select text)\n"
                        : "off (ZENTAB_MOUSE=0)\n");
  // A terminal that stays silent still gives 0; only a question that could not be put gives 1.
  return answer.problem.empty() ? 0 : 1;
}

}  // namespace zentab
