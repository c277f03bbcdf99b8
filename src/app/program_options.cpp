#include "app/program_options.h"

namespace zentab {

ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments) {
  ProgramOptions options;
  auto usageError = [&options](std::string message) {
    options.action = ProgramOptions::Action::UsageError;
    options.error = std::move(message);
    return options;
  };
  bool checkConfig = false;
  bool help = false;
  bool version = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == "-h" || word == "--help") {
      help = true;
    } else if (word == "--version") {
      version = true;
    } else if (word == "-C") {
      if (i + 1 == arguments.size()) return usageError("option -C needs a directory");
      options.directories.push_back(arguments[++i]);
    } else if (word.size() > 2 && word.compare(0, 2, "-C") == 0) {
      options.directories.push_back(word.substr(2));
    } else if (word == "--check-config") {
      checkConfig = true;
      // The file is optional: a next word that is not an option names it.
      if (i + 1 < arguments.size() && !arguments[i + 1].empty() && arguments[i + 1][0] != '-') {
        options.configFile = arguments[++i];
      }
    } else if (word.compare(0, 15, "--check-config=") == 0) {
      checkConfig = true;
      options.configFile = word.substr(15);
      if (options.configFile.empty()) return usageError("option --check-config= needs a file");
    } else if (!word.empty() && word[0] == '-') {
      return usageError("unknown option '" + word + "'");
    } else {
      return usageError("unexpected argument '" + word + "'");
    }
  }
  for (const std::string& directory : options.directories) {
    if (directory.empty()) return usageError("option -C needs a directory");
  }
  if (help) {
    options.action = ProgramOptions::Action::Help;
  } else if (version) {
    options.action = ProgramOptions::Action::Version;
  } else if (checkConfig) {
    options.action = ProgramOptions::Action::CheckConfig;
  }
  return options;
}

std::string usageText() {
  return "Usage: zentab [-C DIR]\n"
         "       zentab [-C DIR] --check-config [FILE]\n"
         "       zentab --help | --version\n"
         "\n"
         "ZENTAB looks after the replies written offline for a bulletin-board system: it lists\n"
         "the response files of one directory, shows them page by page, edits, deletes and\n"
         "renumbers them, marks them ready for upload and writes the upload PAD file.\n"
         "\n"
         "Options:\n"
         "  -C DIR                 start in DIR instead of the current directory\n"
         "  --check-config [FILE]  check ZENTAB2.CFG (or FILE) and report what was read\n"
         "  -h, --help             print this text and exit\n"
         "  --version              print the version and exit\n"
         "\n"
         "Files:\n"
         "  ZENTAB2.CFG            the configuration, in the current directory (CP932, CR LF)\n"
         "  $TMP/UPFILE.TMP        the listing of the response files, written at every start\n"
         "\n"
         "Environment:\n"
         "  TMP                    directory prefix of UPFILE.TMP and the working copies;\n"
         "                         joined straight to file names, so end it with \\ or /\n"
         "  ZENTAB_DRIVE_X         the host directory that the drive X: stands for (A to Z)\n"
         "  VISUAL, EDITOR         the editor when the EDITOR: setting is empty (else vi)\n"
         "  ZENTAB_EDIT_ENCODING   CP932 hands the editor the reply's own bytes\n"
         "  LANG, LC_ALL, LC_CTYPE the locale; its character set must show Japanese (UTF-8)\n"
         "\n"
         "Exit status:\n"
         "  0  a normal end; --check-config found nothing to report\n"
         "  1  an error report, a start that could not be made, or --check-config reported\n"
         "  2  a wrong command line\n";
}

std::string versionText() {
  return std::string("zentab ") + ZENTAB_VERSION + "\n";
}

}  // namespace zentab
