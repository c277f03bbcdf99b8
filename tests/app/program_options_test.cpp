/*
 * Feeds command lines to the parser as lists of words without the program name, and checks the
 * action, error text, directories and file names it returns. Nothing is carried out, so names such
 * as "/srv" or "my.cfg" need not exist. A wrong line is reported through the UsageError action
 * with its message. The last test checks the usage and version texts.
 */
#include "app/program_options.h"

#include <gtest/gtest.h>

namespace zentab {
namespace {

using Action = ProgramOptions::Action;

TEST(ProgramOptions, Actions) {
  struct Case {
    std::vector<std::string> words;
    Action action;
  };
  // An empty list is the bare program name and means a normal run. The order of --rewrite and
  // --pad makes no difference.
  const Case cases[] = {
      {{}, Action::Run},
      {{"--help"}, Action::Help},
      {{"-h"}, Action::Help},
      {{"--version"}, Action::Version},
      {{"--check-config"}, Action::CheckConfig},
      {{"--check-terminal"}, Action::CheckTerminal},
      // Help and the version act wherever they stand, whatever else the line holds; help
      // wins over the version.
      {{"--check-config", "--help"}, Action::Help},
      {{"--version", "-C", "x"}, Action::Version},
      {{"--bogus", "--help"}, Action::Help},
      {{"--help", "--bogus"}, Action::Help},
      {{"-x", "file.txt", "-h"}, Action::Help},
      {{"--version", "--bogus"}, Action::Version},
      {{"-C", "", "--version"}, Action::Version},
      {{"--version", "--check-config="}, Action::Version},
      {{"--version", "--help"}, Action::Help},
      // As the directory of -C it is a name, not an option.
      {{"-C", "--help"}, Action::Run},
      {{"--demo"}, Action::Demo},
      {{"--demo", "--help"}, Action::Help},
      {{"--pad"}, Action::Pad},
      {{"-C", "d", "--rewrite", "--pad"}, Action::Pad},
      {{"--list"}, Action::List},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseProgramOptions(c.words).action, c.action) << ::testing::PrintToString(c.words);
  }
}

TEST(ProgramOptions, WrongCommandLinesSayWhat) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  // Two options that clash are named in a fixed order, not in that of the line: --check-terminal
  // before --check-config is still reported as "--check-config and --check-terminal". After --demo
  // or --check-config a word without a dash is taken as its argument, so only the word after that
  // is unexpected.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      // The first wrong word is the one named.
      {{"-x", "file.txt"}, "unknown option '-x'"},
      {{"file.txt", "-C"}, "unexpected argument 'file.txt'"},
      {{"file.txt"}, "unexpected argument 'file.txt'"},
      {{"-C"}, "option -C needs a directory"},
      {{"-C", ""}, "option -C needs a directory"},
      {{"--check-config="}, "option --check-config= needs a file"},
      {{"--check-config", "A.CFG", "B.CFG"}, "unexpected argument 'B.CFG'"},
      {{"--demo="}, "option --demo= needs a directory"},
      {{"--demo", "d", "e"}, "unexpected argument 'e'"},
      {{"--demo", "--check-config"}, "options --demo and --check-config do not go together"},
      {{"--check-terminal", "--check-config"},
       "options --check-config and --check-terminal do not go together"},
      {{"--demo", "--check-terminal"}, "options --demo and --check-terminal do not go together"},
      {{"--rewrite"}, "option --rewrite goes with --pad"},
      {{"--list", "--rewrite"}, "option --rewrite goes with --pad"},
      {{"--pad", "--list"}, "options --pad and --list do not go together"},
      {{"--check-config", "--pad"}, "options --pad and --check-config do not go together"},
      {{"--list", "--demo"}, "options --list and --demo do not go together"},
  };
  for (const Case& c : cases) {
    ProgramOptions options = parseProgramOptions(c.words);
    // The words are printed on a failure because the loop's cases share this one line.
    EXPECT_EQ(options.action, Action::UsageError) << ::testing::PrintToString(c.words);
    EXPECT_EQ(options.error, c.error);
  }
}

TEST(ProgramOptions, DirectoriesInTheirOrder) {
  // The directory may be a word of its own or joined to -C. The word after -C is taken as it
  // stands, so "-odd" is a directory despite its dash. The order is kept, as the directories are
  // handed on as a list.
  ProgramOptions options = parseProgramOptions({"-C", "/srv", "-Cbbs", "-C", "-odd"});
  EXPECT_EQ(options.action, Action::Run);
  EXPECT_EQ(options.directories, (std::vector<std::string>{"/srv", "bbs", "-odd"}));
}

TEST(ProgramOptions, CheckConfigFile) {
  // Without a file the default name is filled in, so the caller need not tell the two forms apart.
  EXPECT_EQ(parseProgramOptions({"--check-config"}).configFile, "ZENTAB2.CFG");
  EXPECT_EQ(parseProgramOptions({"--check-config", "my.cfg"}).configFile, "my.cfg");
  EXPECT_EQ(parseProgramOptions({"--check-config=my.cfg"}).configFile, "my.cfg");
  // An option after it is not its file.
  ProgramOptions options = parseProgramOptions({"--check-config", "-C", "dir"});
  // The -C is left for the parser to read as usual, so its directory must still arrive.
  EXPECT_EQ(options.configFile, "ZENTAB2.CFG");
  EXPECT_EQ(options.directories, std::vector<std::string>{"dir"});
}

TEST(ProgramOptions, DemoDirectory) {
  // Unlike --check-config, a bare --demo has no default name: the empty string says that no
  // directory was given. An empty name after "--demo=" is an error instead.
  EXPECT_EQ(parseProgramOptions({"--demo"}).demoDirectory, "");
  EXPECT_EQ(parseProgramOptions({"--demo", "try"}).demoDirectory, "try");
  EXPECT_EQ(parseProgramOptions({"--demo=try"}).demoDirectory, "try");
  ProgramOptions options = parseProgramOptions({"--demo", "-C", "dir"});
  EXPECT_EQ(options.demoDirectory, "");
  EXPECT_EQ(options.directories, std::vector<std::string>{"dir"});
}

TEST(ProgramOptions, UsageNamesWhatTheProgramReads) {
  std::string usage = usageText();
  // The brackets in "--demo [DIR]" mark the directory as optional, as the parser treats it.
  for (const char* name : {"ZENTAB2.CFG", "UPFILE.TMP", "TMP", "ZENTAB_DRIVE_X", "VISUAL", "EDITOR",
                           "ZENTAB_EDIT_ENCODING", "LANG", "LC_", "--check-config", "--demo [DIR]",
                           "-C DIR", "Exit status"}) {
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
  // Only the start is compared, so a new version number does not break the test.
  EXPECT_EQ(versionText().rfind("zentab ", 0), 0u);
}

}  // namespace
}  // namespace zentab
