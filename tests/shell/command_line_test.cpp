/*
 * Checks how parseCommandLine() turns one line into stages of words, cut at the pipes, plus an
 * optional redirection with its target. Well-formed lines are compared word by word, while
 * malformed ones are judged by the valid flag alone. The later tests pin what must not act as
 * syntax: second bytes of double-byte characters, quotes and other shell signs.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include "base/sjis.h"

namespace zentab {
namespace {

using Words = std::vector<Bytes>;

TEST(CommandLine, PipeAndRedirectionWithOrWithoutBlanks) {
  // The three spellings must parse alike: blanks and tabs around "|" and ">" are optional, and
  // those at either end of the line vanish.
  for (const char* line :
       {"DIR A:\\UP|SORT>A:\\TMP\\UPFILE.TMP", "DIR A:\\UP | SORT > A:\\TMP\\UPFILE.TMP",
        "  DIR\tA:\\UP|\tSORT >A:\\TMP\\UPFILE.TMP  "}) {
    SCOPED_TRACE(line);
    CommandLine parsed = parseCommandLine(line);
    ASSERT_TRUE(parsed.valid);
    // An ASSERT, because the stages are indexed below and a shorter vector would be read out of
    // bounds.
    ASSERT_EQ(parsed.stages.size(), 2u);
    EXPECT_EQ(parsed.stages[0], (Words{"DIR", "A:\\UP"}));
    EXPECT_EQ(parsed.stages[1], (Words{"SORT"}));
    EXPECT_EQ(parsed.redirection, Redirection::Replace);
    EXPECT_EQ(parsed.target, "A:\\TMP\\UPFILE.TMP");
  }
}

TEST(CommandLine, AppendAndPlainLines) {
  CommandLine append = parseCommandLine("SORT>>LOG.TXT");
  EXPECT_TRUE(append.valid);
  EXPECT_EQ(append.redirection, Redirection::Append);
  EXPECT_EQ(append.target, "LOG.TXT");

  // The blank that an upload name leaves at the end is not part of any word.
  CommandLine ren = parseCommandLine("REN A:\\UP\\ABC00012.UP  ABC00011.UP ");
  EXPECT_TRUE(ren.valid);
  EXPECT_EQ(ren.redirection, Redirection::None);
  ASSERT_EQ(ren.stages.size(), 1u);
  EXPECT_EQ(ren.stages[0], (Words{"REN", "A:\\UP\\ABC00012.UP", "ABC00011.UP"}));
}

TEST(CommandLine, EmptyLineHasNoCommand) {
  for (const char* line : {"", "   ", "\t \t"}) {
    CommandLine parsed = parseCommandLine(line);
    // A blank line is valid yet has no stage, so valid alone does not promise a first word.
    EXPECT_TRUE(parsed.valid);
    EXPECT_TRUE(parsed.stages.empty());
  }
}

TEST(CommandLine, MalformedPipesAndRedirections) {
  // A stage of nothing but blanks is as wrong as an empty one. A redirection needs a command
  // before it and exactly one word after it, and no pipe or second redirection may follow.
  for (const char* line : {"|SORT", "DIR|", "DIR||SORT", "DIR | | SORT", "DIR >", "DIR > A B",
                           "DIR > A | SORT", "> A", "DIR > A > B", "DIR >> "}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(parseCommandLine(line).valid);
  }
}

TEST(CommandLine, DoubleByteCharactersKeepTheirSecondByte) {
  // ポ is 83 7C and ソ is 83 5C: their second bytes are "|" and "\" and must stay in the word.
  Bytes po = sjis("ポ");
  Bytes so = sjis("ソ");
  // A scan by single bytes would also cut at the 7C inside po and find three stages instead of
  // two.
  CommandLine parsed = parseCommandLine("DIR A:\\" + po + so + "|SORT>" + so + ".TXT");
  ASSERT_TRUE(parsed.valid);
  ASSERT_EQ(parsed.stages.size(), 2u);
  EXPECT_EQ(parsed.stages[0], (Words{"DIR", "A:\\" + po + so}));
  EXPECT_EQ(parsed.target, so + ".TXT");
}

TEST(CommandLine, ShellSyntaxIsPlainText) {
  // Quotes do not group words, so 'q r' still splits at its blank and both halves keep their
  // quote.
  CommandLine parsed = parseCommandLine("EDIT a;$(touch${IFS}X)`touch${IFS}Y`&&b 'q r' \"s\"");
  ASSERT_TRUE(parsed.valid);
  ASSERT_EQ(parsed.stages.size(), 1u);
  EXPECT_EQ(parsed.stages[0],
            (Words{"EDIT", "a;$(touch${IFS}X)`touch${IFS}Y`&&b", "'q", "r'", "\"s\""}));
}

}  // namespace
}  // namespace zentab
