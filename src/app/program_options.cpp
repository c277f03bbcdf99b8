/*
 * Turns the command line into one action with its values, and holds the help and version texts.
 * Words are read left to right into flags, and nothing is decided until the last one has been
 * seen, so the order of options does not change the action. A wrong word is noted and reading goes
 * on, since a later --help still has to win. After the loop the flags are checked for pairs that
 * exclude each other, and the action is then picked from them. Nothing here prints or touches the
 * file system; the caller acts on the result.
 */
#include "app/program_options.h"

namespace zentab {

namespace {

// One pass over the words. The first wrong word is the one reported, unless --help or
// --version stands anywhere: those act whatever else the line holds.
struct OptionParse {
  // Keeps a reference and no copy, so the vector passed in must outlive the parse.
  explicit OptionParse(const std::vector<std::string>& arguments) : words(arguments) {}

  const std::vector<std::string>& words;
  // Moved by two hands: an option that takes the next word steps onto it, and the loop in
  // parseProgramOptions then steps past it. A method that consumes a value must therefore leave
  // this on the last word it used.
  std::size_t at = 0;  // the word being read
  ProgramOptions options;
  // The actions are kept as separate flags and not written to options.action at once, because a
  // later one would hide an earlier one and clash() could not see both.
  bool checkConfig = false;
  bool demo = false;
  bool checkTerminal = false;
  bool pad = false;
  bool list = false;
  bool help = false;
  bool version = false;
  std::string error;

  // Later messages are dropped. The caller carries on after this, so it must leave the position in
  // a state the loop can go on from.
  void wrong(std::string message) {
    if (error.empty()) error = std::move(message);
  }

  // -C DIR or -CDIR.
  bool directory() {
    const std::string& word = words[at];
    if (word == "-C") {
      // The next word is taken whatever it looks like: in "-C --pad" the directory is "--pad". An
      // empty next word is an error but is still consumed below, so it is not read again as an
      // argument; with no next word the position stays put.
      if (at + 1 == words.size() || words[at + 1].empty()) wrong("option -C needs a directory");
      if (at + 1 < words.size()) options.directories.push_back(words[++at]);
      return true;
    }
    // The joined form needs at least one character after the two of -C: "-Cdemo" gives "demo". An
    // equals sign is not special here, so "-C=demo" gives "=demo".
    if (word.size() > 2 && word.compare(0, 2, "-C") == 0) {
      options.directories.push_back(word.substr(2));
      return true;
    }
    return false;
  }

  // NAME [VALUE] or NAME=VALUE, whose value is optional: a next word that is not an option
  // is taken for it, and after "=" it must be there.
  bool optionalValue(const std::string& name, const char* what, bool& seen, std::string& value) {
    const std::string& word = words[at];
    if (word == name) {
      seen = true;
      // "--demo --version" leaves the value empty and --version to be read as an option. A value
      // that begins with a dash can only be given after "=". An empty next word is not taken
      // either, and read() then refuses it as an unexpected argument. In "--demo a --demo" the
      // value stays "a", as the second one brings none.
      if (at + 1 < words.size() && !words[at + 1].empty() && words[at + 1][0] != '-') {
        value = words[++at];
      }
      return true;
    }
    // Comparing the name together with its "=" keeps longer words out: "--demos" does not match
    // and ends as an unknown option. For "--demo=x" the name has 6 characters, so the value starts
    // at 7. A word shorter than the name simply compares unequal.
    if (word.compare(0, name.size() + 1, name + "=") == 0) {
      seen = true;
      value = word.substr(name.size() + 1);
      if (value.empty()) wrong("option " + name + "= needs " + what);
      return true;
    }
    return false;
  }

  // Handles the word at the current position, and one more when an option takes a value. The tests
  // in the long condition do the work themselves and stop at the first that matches, so they must
  // come before the dash test, which would call -C and --demo unknown. A lone "-" is an unknown
  // option; an empty word is an unexpected argument.
  void read() {
    const std::string& word = words[at];
    if (word == "-h" || word == "--help") {
      help = true;
    } else if (word == "--version") {
      version = true;
    } else if (word == "--pad") {
      pad = true;
    } else if (word == "--rewrite") {
      options.rewrite = true;
    } else if (word == "--list") {
      list = true;
    } else if (word == "--check-terminal") {
      checkTerminal = true;
    } else if (directory() ||
               optionalValue("--check-config", "a file", checkConfig, options.configFile) ||
               optionalValue("--demo", "a directory", demo, options.demoDirectory)) {
      return;
    } else if (!word.empty() && word[0] == '-') {
      wrong("unknown option '" + word + "'");
    } else {
      wrong("unexpected argument '" + word + "'");
    }
  }

  // --pad or --list with another action.
  std::string padOrListClash() const {
    // Valid only when clash() has found a conflict, as the last choice is reached by elimination.
    // With several others the first in this order is named: --list --demo --check-terminal
    // complains of --list and --demo. When both --pad and --list are set, --pad is the first name
    // and --list the second.
    const char* other = pad && list   ? "--list"
                        : demo        ? "--demo"
                        : checkConfig ? "--check-config"
                                      : "--check-terminal";
    return std::string("options ") + (pad ? "--pad" : "--list") + " and " + other +
           " do not go together";
  }

  // The first pair of options that do not go together, as the usage error says it; empty
  // when they all do.
  std::string clash() const {
    // Either of the two excludes the three other actions, and they exclude each other. A new
    // action has to be added here and in padOrListClash, or the message would name the wrong
    // option.
    if ((pad || list) && (demo || checkConfig || checkTerminal || (pad && list))) {
      return padOrListClash();
    }
    // Comes after the test above, so --rewrite with --list alone lands here, while --pad --rewrite
    // passes.
    if (options.rewrite && !pad) return "option --rewrite goes with --pad";
    if (demo && checkConfig) return "options --demo and --check-config do not go together";
    // --demo with --check-config has already returned, so exactly one of them is set here and the
    // message can name it.
    if (checkTerminal && (demo || checkConfig)) {
      return std::string("options ") + (demo ? "--demo" : "--check-config") +
             " and --check-terminal do not go together";
    }
    return {};
  }

  // What the options ask for, once they go together.
  ProgramOptions::Action asked() const {
    // clash() has let at most one of these flags through, so the order of the tests does not
    // matter. With none set, the result is the action ProgramOptions starts with, as nothing
    // writes to it before this.
    if (demo) return ProgramOptions::Action::Demo;
    if (checkConfig) return ProgramOptions::Action::CheckConfig;
    if (checkTerminal) return ProgramOptions::Action::CheckTerminal;
    if (pad) return ProgramOptions::Action::Pad;
    if (list) return ProgramOptions::Action::List;
    return options.action;
  }

  // The order of the branches is the precedence: help, version, a wrong word, a wrong pair, the
  // action. "--pad --demo --bogus" therefore reports the unknown option and not the pair, and the
  // same line with --help added just prints the help.
  void decide() {
    if (help) {
      options.action = ProgramOptions::Action::Help;
    } else if (version) {
      options.action = ProgramOptions::Action::Version;
    } else if (!error.empty()) {
      options.action = ProgramOptions::Action::UsageError;
      options.error = std::move(error);
    } else if (std::string wrongPair = clash(); !wrongPair.empty()) {
      options.action = ProgramOptions::Action::UsageError;
      options.error = std::move(wrongPair);
    } else {
      options.action = asked();
    }
  }
};

}  // namespace

// The loop has no step of its own for values: read() may already have moved the position, and the
// increment goes on from there. decide() must come last, when every flag is known.
ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments) {
  OptionParse parse(arguments);
  for (; parse.at < arguments.size(); ++parse.at) parse.read();
  parse.decide();
  // A member of a local object is not moved on return by itself; without the move the strings and
  // directories would be copied.
  return std::move(parse.options);
}

// Goes to standard output for --help and after the error message for a wrong command line. The
// text is written by hand and the parser does not read it, so a change to an option, a default
// path or an exit status has to be made here as well.
std::string usageText() {
  return "Usage: zentab [-C DIR]\n"
         "       zentab --demo [DIR]\n"
         "       zentab [-C DIR] --check-config [FILE]\n"
         "       zentab [-C DIR] --pad [--rewrite]\n"
         "       zentab [-C DIR] --list\n"
         "       zentab --check-terminal\n"
         "       zentab --help | --version\n"
         "\n"
         "ZENTAB looks after the replies written offline for a bulletin-board system:\n"
         "it lists the response files of one directory, shows them page by page, edits,\n"
         "deletes and renumbers them, marks them ready for upload and writes the upload\n"
         "PAD file.\n"
         "\n"
         "Options:\n"
         "  -C DIR                  start in DIR instead of the current directory;\n"
         "                          several are taken in turn, each from the one before\n"
         "  --demo [DIR]            lay a fresh copy of the demo in DIR (else in\n"
         "                          $XDG_CACHE_HOME/zentab/demo or ~/.cache/zentab/demo),\n"
         "                          and start there\n"
         "  --check-config [FILE]   check ZENTAB2.CFG (or FILE): what ZENTAB reads from\n"
         "                          it, and the errors and warnings (among them the\n"
         "                          item lines and menu blocks the board table drops,\n"
         "                          and the replies in UPDIR whose code no item names,\n"
         "                          which never go into the PAD); needs no terminal\n"
         "  --pad                   write the upload PAD file as P does, without a\n"
         "                          terminal, and print what it holds and which ready\n"
         "                          replies it left out; refused while working files\n"
         "                          are listed or another ZENTAB is at work in UPDIR\n"
         "                          (after a wait of 3 seconds), the old PAD left as\n"
         "                          it was\n"
         "  --rewrite               with --pad: first mark the working files ready,\n"
         "                          as R does\n"
         "  --list                  print the list of replies as the list screen shows\n"
         "                          it, a line per reply\n"
         "  --check-terminal        ask the terminal how wide it draws the East Asian\n"
         "                          ambiguous characters, as the screens do, and show\n"
         "                          what the screens will use and what changes it\n"
         "  -h, --help              print this text and exit\n"
         "  --version               print the version and exit\n"
         "\n"
         "Files:\n"
         "  ZENTAB2.CFG             the configuration, in the current directory\n"
         "                          (CP932 text with CR LF line ends)\n"
         "  ${TMP}UPFILE.TMP        the listing of the response files, made at the start\n"
         "                          and after every change of names\n"
         "  ${TMP}NAME              the working copy of the reply NAME while it is edited\n"
         "  ${TMP}NAME.zentab-edit  the record of the reply's edit: what it held, what was\n"
         "                          last copied back\n"
         "  ${TMP}NAME.kept         a working copy set aside (then NAME.kept2, ...)\n"
         "  UPDIR/.zentab-journal   what K, R or U is about to do; one a killed run left\n"
         "                          is finished at the next start\n"
         "  PADDIR\\PADNAME          the upload PAD file that P writes\n"
         "  /usr/share/zentab/demo  the demo that --demo copies\n"
         "  ~/.cache/zentab/demo    where --demo lays its copy\n"
         "  $XDG_DATA_HOME/Trash    the trash that K moves a reply to (the trash of\n"
         "                          its own file system's top directory on another)\n"
         "  $XDG_STATE_HOME/zentab/delete-NNNNNNNN\n"
         "                          the record of a delete, for U\n"
         "\n"
         "Environment:\n"
         "  TMP                     the directory of UPFILE.TMP and the working copies,\n"
         "                          joined straight to file names: end it with / or \\;\n"
         "                          unset or empty, the current directory; where others\n"
         "                          may write it (/tmp), ZENTAB works in zentab-UID in\n"
         "                          it, made 0700 and checked at every start, and reads\n"
         "                          as its own only files of yours nobody else can write\n"
         "  ZENTAB_DRIVE_X          the host directory that the drive X: stands for\n"
         "  VISUAL, EDITOR          the editor when the EDITOR: setting is empty or\n"
         "                          blank (else the system's editor, else vi)\n"
         "  ZENTAB_EDIT_ENCODING    CP932 hands the editor the reply's own bytes\n"
         "  LANG, LC_ALL, LC_CTYPE  the locale: its character set must show Japanese\n"
         "                          (UTF-8 or EUC-JP); C or POSIX switches to C.UTF-8\n"
         "  PATH                    where the programs of command lines are found\n"
         "  TERM                    the terminal's type, as terminfo knows it\n"
         "  NO_COLOR                set and not empty: no colours\n"
         "  XDG_CACHE_HOME, HOME    where --demo lays its copy when no DIR is given\n"
         "  ZENTAB_AMBIGUOUS_WIDTH  1 or 2: the columns the terminal gives the East Asian\n"
         "                          ambiguous characters (box drawing, circled digits),\n"
         "                          set instead of asking the terminal at start\n"
         "  ZENTAB_MOUSE            0: no mouse (the terminal's own selection then works\n"
         "                          without Shift)\n"
         "  XDG_DATA_HOME           the home trash is in it (else ~/.local/share)\n"
         "  XDG_STATE_HOME          the records of deletes are in it (else\n"
         "                          ~/.local/state)\n"
         "\n"
         "Exit status:\n"
         "  0  a normal end; --check-config found nothing to report;\n"
         "     --check-terminal could ask the terminal; --pad wrote the PAD\n"
         "  1  an error report, a start that could not be made, --check-config\n"
         "     found errors or warnings, --check-terminal found no terminal to ask,\n"
         "     or --pad wrote no PAD (the reason on stderr)\n"
         "  2  a wrong command line\n"
         "\n"
         "man zentab has the keys, the configuration file and the error numbers.\n";
}

// Starting from a std::string makes each + join text; two plain literals could not be added.
std::string versionText() {
  return std::string("zentab ") + ZENTAB_VERSION + "\n";
}

}  // namespace zentab
