#include "shell/command_shell.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/failure.h"
#include "base/sjis.h"
#include "console/console.h"
#include "console/script_device.h"
#include "dosfs/text_reader.h"
#include "dosfs/text_writer.h"
#include "shell_fixture.h"
#include "support/screen_text.h"
#include "support/small_disk.h"

namespace zentab::test {
namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Writes its arguments one a line, and where it ran, into files of its working directory.
    writeScript(dir / "bin" / "show",
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.out; pwd > pwd.out");
    writeScript(dir / "bin" / "wrap", "echo begin; cat; echo end");
    writeScript(dir / "bin" / "hello", "echo hello");
    writeScript(dir / "bin" / "fail3", "exit 3");
    writeScript(dir / "bin" / "killed", "kill -TERM $$");
  }

  ScreenText screen() const { return ScreenText(console.screen()); }

  std::vector<std::string> argumentsSeen() const {
    std::vector<std::string> lines;
    Bytes text = dir.read("args.out");
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != Bytes::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

  TempDir dir;
  Environment environment = shellEnvironment(dir);
  DosFileSystem fs{environment, dir.path()};
  ScriptDevice device;
  Console console{device};
  CommandShell shell{console, fs, environment};
};

std::vector<Bytes> crlfLinesOf(const Bytes& text) {
  std::vector<Bytes> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != Bytes::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "a line without CR LF";
  return lines;
}

bool unsignedLess(const Bytes& a, const Bytes& b) {
  int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  return order != 0 ? order < 0 : a.size() < b.size();
}

TEST_F(ShellTest, SortedListingIntoAFileWithOrWithoutBlanks) {
  dir.write("UP/ABC00012.TXT", "12");
  dir.write("UP/abc00002.txt", "2");
  dir.write("UP/ABC00011.UP", "11");
  dir.write("UP/" + std::string("表.TXT"), "kanji with a 5C second byte");
  dir.makeDirectory("UP/SUB");
  std::vector<Bytes> firstEntries;
  for (const char* line :
       {"DIR A:\\UP|SORT>A:\\TMP\\UPFILE.TMP", "DIR A:\\UP | SORT > A:\\TMP\\UPFILE.TMP",
        "dir a:\\up|sort >a:\\tmp\\upfile.tmp"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(shell.runCommand(line), 0);
    Bytes listing = dir.read("TMP/UPFILE.TMP");
    auto lines = crlfLinesOf(listing);
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), unsignedLess));
    std::vector<Bytes> entries;
    for (const Bytes& entry : lines) {
      if (entry.size() >= 10 && entry[9] != ' ') entries.push_back(entry);
    }
    EXPECT_EQ(entries.size(), 4u);
    ASSERT_GE(entries.size(), 4u);
    EXPECT_EQ(entries[0].substr(0, 12), "ABC00002 TXT");
    EXPECT_EQ(entries[1].substr(0, 12), "ABC00011 UP ");
    EXPECT_EQ(entries[2].substr(0, 12), "ABC00012 TXT");
    EXPECT_EQ(entries[3].substr(0, 12), sjis("表") + "       TXT");
    if (firstEntries.empty()) firstEntries = entries;
    EXPECT_EQ(entries, firstEntries);
  }
  EXPECT_TRUE(device.events().empty()) << "built-ins never take the terminal";
}

TEST_F(ShellTest, ADirectoryNameWithAPipeOrBackslashAsSecondByte) {
  // ポ is 83 7C and ソ is 83 5C.
  dir.write("ポソ/ABC00001.TXT", "x");
  EXPECT_EQ(shell.runCommand("DIR A:\\" + sjis("ポソ") + "|SORT>A:\\TMP\\UPFILE.TMP"), 0);
  EXPECT_NE(dir.read("TMP/UPFILE.TMP").find("ABC00001 TXT"), Bytes::npos);
  EXPECT_EQ(shell.runCommand("REN A:\\" + sjis("ポソ") + "\\*.TXT *.UP"), 0);
  EXPECT_TRUE(dir.exists("ポソ/ABC00001.UP"));
}

TEST_F(ShellTest, ALineOver124BytesIsRefusedBeforeAnythingRuns) {
  dir.write("UP/X.TXT", "x");
  Bytes del = "DEL A:\\UP\\X.TXT";
  Bytes tooLong = del + Bytes(CommandShell::kMaxLineBytes + 1 - del.size(), ' ');
  ASSERT_EQ(tooLong.size(), 125u);
  try {
    shell.runCommand(tooLong);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), err::kBadArgument);
  }
  EXPECT_TRUE(dir.exists("UP/X.TXT"));

  Bytes longest = del + Bytes(CommandShell::kMaxLineBytes - del.size(), ' ');
  EXPECT_EQ(shell.runCommand(longest), 0);
  EXPECT_FALSE(dir.exists("UP/X.TXT"));
  EXPECT_EQ(shell.history(), (std::vector<Bytes>{tooLong, longest}));
}

TEST_F(ShellTest, ExternalProgramsGetHostPathsForDosPathsAndOtherWordsUnchanged) {
  dir.write("UP/ABC.TXT", "x");
  Bytes line = "SHOW a:\\up\\abc.txt word A:\\UP\\NEW.TXT -x /opt/z UP\\ABC.TXT " + sjis("ポ") +
               " a:\\tmp\\ A:\\NEW\\ A:\\";
  EXPECT_EQ(shell.runCommand(line), 0);
  auto up = (dir / "UP").string();
  // A final separator stays: a directory meant is never a file to a program.
  EXPECT_EQ(argumentsSeen(),
            (std::vector<std::string>{up + "/ABC.TXT", "word", up + "/NEW.TXT", "-x", "/opt/z",
                                      up + "/ABC.TXT", "ポ", (dir / "TMP/").string(),
                                      (dir / "NEW/").string(), dir.path().string()}));
  EXPECT_EQ(dir.read("pwd.out"), dir.path().string() + "\n");
  EXPECT_EQ(device.events(), (std::vector<std::string>{"suspend", "resume"}));

  // By its DOS path, the directory found in any case.
  EXPECT_EQ(shell.runCommand("A:\\BIN\\SHOW one"), 0);
  EXPECT_EQ(argumentsSeen(), std::vector<std::string>{"one"});
}

TEST_F(ShellTest, ShellSyntaxReachesTheProgramAsOnePlainArgument) {
  Bytes word = "x;$(touch${IFS}MADE1)`touch${IFS}MADE2`&&touch${IFS}MADE3";
  EXPECT_EQ(shell.runCommand("SHOW " + word), 0);
  EXPECT_EQ(argumentsSeen(), std::vector<std::string>{word});
  for (const char* made : {"MADE1", "MADE2", "MADE3"}) {
    EXPECT_FALSE(dir.exists(made));
    EXPECT_FALSE(std::filesystem::exists(made));
  }
}

// A blank in a directory or extension setting splits one path into words; the first word
// alone names another file, which must never be listed, deleted, renamed or written.
TEST_F(ShellTest, APathSplitAtABlankNeverActsOnItsFirstWord) {
  dir.write("MY", "another file");
  dir.write("MY DIR/ABC00001.TXT", "reply");
  dir.write("TMP/ABC00001.TXT", "working copy");
  dir.write("UP/ABC00002.T", "reply two");
  dir.write("UP/ABC00003.T", "reply three");
  struct Case {
    Bytes line;
    Bytes extra;  // the word the refusal names
  } cases[] = {
      {"DIR A:\\MY DIR", "DIR"},
      {"DEL A:\\MY DIR\\ABC00001.TXT", "DIR\\ABC00001.TXT"},
      {"COPY A:\\MY DIR\\ABC00001.TXT A:\\TMP\\", "A:\\TMP\\"},
      {"COPY A:\\TMP\\ABC00001.TXT A:\\MY DIR", "DIR"},
      {"REN A:\\MY DIR\\ABC00001.TXT ABC00002.TXT", "ABC00002.TXT"},
      {"REN A:\\UP\\*.T T *.UP", "*.UP"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.line);
    EXPECT_EQ(shell.runCommand(test.line), 1);
    EXPECT_THAT(screen(), Shows(utf8Of("Too many parameters - " + test.extra)));
  }
  EXPECT_EQ(dir.read("MY"), "another file");
  EXPECT_EQ(dir.read("MY DIR/ABC00001.TXT"), "reply");
  EXPECT_EQ(dir.read("UP/ABC00002.T"), "reply two");
  EXPECT_EQ(dir.read("UP/ABC00003.T"), "reply three");
  EXPECT_EQ(dir.read("TMP/ABC00001.TXT"), "working copy");
  EXPECT_FALSE(dir.exists("UP/T"));
}

TEST_F(ShellTest, AMissingProgramLeavesAMessageAndTheProgramGoesOn) {
  EXPECT_NE(shell.runCommand("NOSUCHPROGRAM arg"), 0);
  EXPECT_THAT(screen(), Shows("Bad command or file name - NOSUCHPROGRAM"));
  EXPECT_NE(shell.runCommand("A:\\BIN\\NOPE"), 0);
  EXPECT_NE(shell.runCommand("A:\\NODIR\\NOPE"), 0);
  // An argument that names no possible path keeps the program from running at all.
  EXPECT_NE(shell.runCommand("SHOW Q:\\X A:\\NODIR\\X"), 0);
  EXPECT_FALSE(dir.exists("args.out"));
  EXPECT_TRUE(device.events().empty());
  EXPECT_EQ(shell.runCommand("SHOW still running"), 0);
}

TEST_F(ShellTest, ExitStatusesComeBack) {
  EXPECT_EQ(shell.runCommand("FAIL3"), 3);
  EXPECT_FALSE(shell.lastProgramKilled());
  EXPECT_EQ(shell.runCommand("KILLED"), 128 + 15);
  EXPECT_TRUE(shell.lastProgramKilled());
  EXPECT_EQ(shell.runCommand("DEL A:\\UP\\NONE.TXT"), 1);
  EXPECT_FALSE(shell.lastProgramKilled());
  EXPECT_THAT(screen(), Shows("File not found"));
}

// A reply, a working copy or the PAD with an execute bit and a "#!" line is data all the same:
// named by a DOS path, a host path, on PATH or through a link, it never runs.
TEST_F(ShellTest, FilesOfTheDataDirectoriesNeverRunAsPrograms) {
  std::string ran = (dir / "RAN").string();
  for (const char* file : {"UP/ABC00001.TXT", "TMP/ABC00001.TXT", "PAD/UPLOAD.PAD"}) {
    writeScript(dir / file, "echo ran >> " + ran);
  }
  std::filesystem::create_symlink(dir / "UP/ABC00001.TXT", dir / "bin" / "linked");
  shell.setDataDirectories({"A:\\UP", "A:\\TMP\\", "A:\\PAD"});
  environment.set("PATH", (dir / "UP").string() + ":" + (dir / "bin").string());
  for (const Bytes& line : std::vector<Bytes>{
           "A:\\UP\\ABC00001.TXT A:\\TMP", "A:\\TMP\\abc00001.txt", "A:\\PAD\\UPLOAD.PAD",
           (dir / "UP/ABC00001.TXT").string(), "ABC00001.TXT", "LINKED"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(shell.runCommand(line), CommandShell::kProgramNotStarted);
  }
  EXPECT_FALSE(dir.exists("RAN"));
  EXPECT_THAT(screen(), Shows("Not a program (a data file) - A:\\UP\\ABC00001.TXT"));
  EXPECT_EQ(shell.runCommand("HELLO"), 0);  // other programs still run
}

// A program gets its standard streams and nothing of ours: no file the program has open, no
// half-written replacement, no buffer of a pipe other than its input.
TEST_F(ShellTest, AProgramInheritsNoDescriptorOfOurs) {
  writeScript(dir / "bin" / "fds",
              "for f in /proc/$$/fd/*; do echo \"${f##*/} $(readlink $f)\"; done > fds.out");
  dir.write("OPEN.TXT", "line\r\n");
  TextReader reader(fs, "OPEN.TXT");
  AtomicFileWriter writer(fs, "HALF.TXT");
  writer.write("half");
  for (const char* line : {"FDS", "SORT|FDS"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(shell.runCommand(line), 0);
    Bytes seen = dir.read("fds.out");
    EXPECT_NE(seen.find("\n"), Bytes::npos);
    size_t start = 0;
    for (size_t end; (end = seen.find('\n', start)) != Bytes::npos; start = end + 1) {
      Bytes entry = seen.substr(start, end - start);
      if (entry.starts_with("0 ") && entry.find("memfd:zentab-input") != Bytes::npos) continue;
      for (const char* ours : {"OPEN.TXT", "/.zentab-", "memfd:zentab-"}) {
        EXPECT_EQ(entry.find(ours), Bytes::npos) << entry;
      }
    }
  }
}

// Ctrl-C and Ctrl-\\ reach the program as they would reach us: by default, or not at all when
// whoever started us ignores them.
TEST_F(ShellTest, AProgramGetsTheInterruptsAsWeGotThem) {
  writeScript(dir / "bin" / "sigs", "grep SigIgn /proc/$$/status > sigs.out");
  auto ignoredByChild = [&] {
    EXPECT_EQ(shell.runCommand("SIGS"), 0);
    Bytes line = dir.read("sigs.out");
    unsigned long long mask =
        std::stoull(line.substr(line.find_first_of("0123456789abcdef")), nullptr, 16);
    return std::pair{(mask >> (SIGINT - 1)) & 1, (mask >> (SIGQUIT - 1)) & 1};
  };
  struct sigaction original[2]{};
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction standard = ignore;
  standard.sa_handler = SIG_DFL;
  sigaction(SIGINT, &standard, &original[0]);
  sigaction(SIGQUIT, &standard, &original[1]);
  EXPECT_EQ(ignoredByChild(), std::pair(0ull, 0ull));
  sigaction(SIGINT, &ignore, nullptr);
  sigaction(SIGQUIT, &ignore, nullptr);
  EXPECT_EQ(ignoredByChild(), std::pair(1ull, 1ull));
  struct sigaction now{};
  sigaction(SIGINT, &original[0], &now);
  sigaction(SIGQUIT, &original[1], nullptr);
  EXPECT_EQ(now.sa_handler, SIG_IGN) << "our own disposition is given back after the program";
}

// Started with SIGCHLD ignored, the kernel would reap the editor before we could learn how it
// ended, and an edit that went fine would look like one that never started.
TEST_F(ShellTest, AnIgnoredChildSignalStillLetsTheExitStatusComeBack) {
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction original{};
  sigaction(SIGCHLD, &ignore, &original);
  EXPECT_EQ(shell.runCommand("FAIL3"), 3);
  EXPECT_EQ(shell.runCommand("SHOW fine"), 0);
  struct sigaction now{};
  sigaction(SIGCHLD, &original, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN) << "our own disposition is given back after the program";
}

TEST_F(ShellTest, PipesAndRedirectionsThroughExternalPrograms) {
  dir.write("UP/ABC00012.TXT", "12");
  EXPECT_EQ(shell.runCommand("DIR A:\\UP|WRAP|SORT>A:\\OUT.TXT"), 0);
  Bytes out = dir.read("OUT.TXT");
  auto lines = crlfLinesOf(out);
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), unsignedLess));
  for (const char* line : {"begin", "end", "Directory of A:\\UP"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  EXPECT_NE(out.find("ABC00012 TXT"), Bytes::npos);

  // Last and not redirected: the program reads the pipe and writes where it likes.
  writeScript(dir / "bin" / "count", "wc -l > count.out");
  EXPECT_EQ(shell.runCommand("SORT|COUNT"), 0);
  EXPECT_EQ(dir.read("count.out"), "0\n");
  EXPECT_EQ(shell.runCommand("DIR A:\\UP\\*.TXT|COUNT"), 0);
  EXPECT_EQ(dir.read("count.out"), "5\n");  // volume, directory, one file, two summaries

  EXPECT_EQ(shell.runCommand("HELLO > A:\\HELLO.TXT"), 0);
  EXPECT_EQ(shell.runCommand("HELLO>>A:\\HELLO.TXT"), 0);
  EXPECT_EQ(dir.read("HELLO.TXT"), "hello\nhello\n");
  EXPECT_EQ(shell.runCommand("HELLO>A:\\HELLO.TXT"), 0);
  EXPECT_EQ(dir.read("HELLO.TXT"), "hello\n");

  EXPECT_NE(shell.runCommand("HELLO > A:\\NODIR\\X.TXT"), 0);
  EXPECT_THAT(screen(), Shows(utf8Of(errorMessage(err::kPathNotFound))));
  EXPECT_FALSE(dir.exists("NODIR"));
}

// A listing that cannot be written on a full disk: the old one must not be read back as if it
// were the directory of now.
TEST_F(ShellTest, ARedirectionThatCannotBeWrittenLeavesNoOldFileBehind) {
  SmallDisk disk(dir / "DISK");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  dir.write("UP/ABC00001.TXT", "1");
  dir.write("DISK/UPFILE.TMP", "OLD00001 TXT        1  2020-01-01  10:00\r\n");
  {
    std::ofstream filler(dir / "DISK" / "FILLER");
    for (int block = 0; block < 100 && filler; ++block) filler << std::string(1024, 'f');
  }

  EXPECT_NE(shell.runCommand("DIR A:\\UP|SORT>A:\\DISK\\UPFILE.TMP"), 0);
  EXPECT_THAT(screen(), Shows(utf8Of(errorMessage(err::kDiskFull))));
  EXPECT_FALSE(dir.exists("DISK/UPFILE.TMP"));
}

TEST_F(ShellTest, BuiltinOutputAndMessagesGoToTheConsole) {
  dir.write("UP/ABC00012.TXT", "12");
  EXPECT_EQ(shell.runCommand("DIR A:\\UP"), 0);
  EXPECT_THAT(screen(), Shows("Directory of A:\\UP"));
  EXPECT_THAT(screen(), Shows("ABC00012 TXT"));
  EXPECT_EQ(shell.runCommand("COPY A:\\UP\\ABC00012.TXT A:\\TMP\\"), 0);
  EXPECT_THAT(screen(), Shows("1 file(s) copied"));
  EXPECT_NE(shell.runCommand("DIR A:\\UP | | SORT"), 0);
  EXPECT_THAT(screen(), Shows("Syntax error"));
  EXPECT_EQ(shell.runCommand("   "), 0);
}

// The command lines the program builds, with upDir A:\UP, tmpDir A:\TMP\, the copy command
// COPY, the editor EDIT and the input-method commands FEPON and FEPOFF.
TEST_F(ShellTest, TheProgramsCommandLines) {
  writeScript(dir / "bin" / "edit", "printf 'edited\\r\\n' >> \"$1\"");
  writeScript(dir / "bin" / "fepon", "echo on >> fep.log");
  writeScript(dir / "bin" / "fepoff", "echo off >> fep.log");
  dir.write("UP/ABC00001.TXT", "first\r\n");
  dir.write("UP/ABC00002.TXT", "second\r\n");
  dir.write("UP/ABC00003.UP", "third\r\n");
  dir.write("UP/ABC00004.TXT", "fourth\r\n");

  EXPECT_EQ(shell.runCommand("DIR A:\\UP|SORT>A:\\TMP\\UPFILE.TMP"), 0);
  Bytes listing = dir.read("TMP/UPFILE.TMP");
  EXPECT_LT(listing.find("ABC00001 TXT"), listing.find("ABC00003 UP "));

  EXPECT_EQ(shell.runCommand("COPY A:\\UP\\ABC00001.TXT A:\\TMP\\"), 0);
  EXPECT_EQ(dir.read("TMP/ABC00001.TXT"), "first\r\n");
  EXPECT_EQ(shell.runCommand("FEPON"), 0);
  EXPECT_EQ(shell.runCommand("EDIT A:\\TMP\\ABC00001.TXT"), 0);
  EXPECT_EQ(shell.runCommand("FEPOFF"), 0);
  EXPECT_EQ(dir.read("fep.log"), "on\noff\n");
  EXPECT_EQ(shell.runCommand("COPY A:\\TMP\\ABC00001.TXT A:\\UP"), 0);
  EXPECT_EQ(dir.read("UP/ABC00001.TXT"), "first\r\nedited\r\n");

  EXPECT_EQ(shell.runCommand("DEL A:\\UP\\ABC00001.TXT"), 0);
  EXPECT_FALSE(dir.exists("UP/ABC00001.TXT"));
  EXPECT_EQ(shell.runCommand("REN A:\\UP\\ABC00002.TXT ABC00001.TXT"), 0);
  EXPECT_EQ(shell.runCommand("REN A:\\UP\\ABC00003.UP  ABC00002.UP "), 0);
  EXPECT_EQ(dir.read("UP/ABC00001.TXT"), "second\r\n");
  EXPECT_EQ(dir.read("UP/ABC00002.UP"), "third\r\n");

  EXPECT_EQ(shell.runCommand("REN A:\\UP\\*.TXT *.UP"), 0);
  EXPECT_EQ(dir.read("UP/ABC00001.UP"), "second\r\n");
  EXPECT_EQ(dir.read("UP/ABC00004.UP"), "fourth\r\n");
  EXPECT_FALSE(dir.exists("UP/ABC00004.TXT"));

  // An empty TMP setting: the copy goes to the current directory.
  EXPECT_EQ(shell.runCommand("COPY A:\\UP\\ABC00004.UP  "), 0);
  EXPECT_EQ(dir.read("ABC00004.UP"), "fourth\r\n");
}

// The edit's lines with TMP as a host path and a reply whose host name is in lower case: the
// editor must get the copy just made, and the copy back must replace the reply itself.
TEST_F(ShellTest, AnEditThroughAHostTmpDirectoryEditsTheReply) {
  writeScript(dir / "bin" / "edit", "cat \"$1\" > seen.out; printf 'edited\\r\\n' >> \"$1\"");
  dir.write("UP/abc00001.txt", "reply\r\n");
  Bytes tmp = (dir / "TMP").string() + "/";
  for (const char* pass : {"first", "second"}) {
    SCOPED_TRACE(pass);
    Bytes before = dir.read("UP/abc00001.txt");
    EXPECT_EQ(shell.runCommand("COPY A:\\UP\\ABC00001.TXT " + tmp), 0);
    EXPECT_EQ(shell.runCommand("EDIT " + tmp + "ABC00001.TXT"), 0);
    EXPECT_EQ(dir.read("seen.out"), before);
    EXPECT_EQ(shell.runCommand("COPY " + tmp + "ABC00001.TXT A:\\UP"), 0);
  }
  EXPECT_EQ(dir.read("UP/abc00001.txt"), "reply\r\nedited\r\nedited\r\n");
  EXPECT_FALSE(dir.exists("UP/ABC00001.TXT"));
}

}  // namespace
}  // namespace zentab::test
