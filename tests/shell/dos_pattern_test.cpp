/*
 * Checks wildcard matching, rename targets and the cutting of DOS paths, mostly as tables of input
 * and expected result. Names pass through splitDosName() before matchesPattern() or renameTarget()
 * sees them, while the pattern goes in as one string. The path helpers get names ending in 83 5C,
 * where a search for the plain backslash byte would cut a character in half.
 */
#include "shell/dos_pattern.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "dosfs/dos_path_parts.h"

namespace zentab {
namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(DosPattern, MatchesAsDosFillsItsNameFields) {
  // A pattern without a dot asks for an empty extension, so "*" misses ABC.TXT, while "*.*" takes
  // ABC as well. "A?C" misses AC because "?" uses up the C and the pattern's own C then meets
  // padding.
  const MatchCase cases[] = {
      {"*.TXT", "ABC00012.TXT", true},
      {"*.TXT", "abc.txt", true},
      {"*.txt", "ABC.TXT", true},
      {"*.TXT", "ABC.TX", false},
      {"*.TXT", "ABC", false},
      {"*.*", "ABC", true},
      {"*.*", "ABC.TXT", true},
      {"*", "ABC", true},
      {"*", "ABC.TXT", false},
      {"*.", "ABC", true},
      {"A?C.TXT", "ABC.TXT", true},
      {"A?C.TXT", "AC.TXT", false},
      {"AB?.TXT", "AB.TXT", true},  // "?" also stands for the padding
      {"*.T?", "X.T", true},
      {"*.T?", "X.TX", true},
      {"*.T?", "X.TXT", false},
      {"ABC*.UP", "ABC00012.UP", true},
      {"ABC*.UP", "ABD00012.UP", false},
      {"ABC.TXT", "ABC.TXT", true},
      {"ABC.TXT", "ABCD.TXT", false},
      {"ABCDEFGHI.TXT", "ABCDEFGH.TXT", false},  // never a truncated name
      {"ABC.TXTX", "ABC.TXT", false},
  };
  for (const MatchCase& test : cases) {
    SCOPED_TRACE(std::string(test.pattern) + " " + test.name);
    EXPECT_EQ(matchesPattern(test.pattern, splitDosName(test.name)), test.matches);
  }
}

TEST(DosPattern, DoubleByteNamesCompareByTheirBytes) {
  EXPECT_TRUE(matchesPattern(sjis("ポ*.TXT"), splitDosName(sjis("ポイ.TXT"))));
  // Both characters start with 83 and differ only in their second byte, 7C against 5C, so
  // comparing lead bytes alone would match them.
  EXPECT_FALSE(matchesPattern(sjis("ポ*.TXT"), splitDosName(sjis("ソイ.TXT"))));
  // ヂ is 83 61: its second byte is "a" and must not be taken for a letter to upper-case.
  EXPECT_FALSE(matchesPattern(sjis("ヂ.TXT"), splitDosName(sjis("ア.TXT"))));
  EXPECT_TRUE(matchesPattern(sjis("ヂ.TXT"), splitDosName(sjis("ヂ.txt"))));
}

struct RenameCase {
  const char* source;
  const char* pattern;
  const char* target;
};

TEST(DosPattern, RenameTargets) {
  const RenameCase cases[] = {
      {"ABC00012.TXT", "*.UP", "ABC00012.UP"},
      {"abc.txt", "*.UP", "abc.UP"},
      {"ABC00012.TXT", "ABC00011.TXT", "ABC00011.TXT"},
      {"ABC.TXT", "?X*.*", "AXC.TXT"},
      {"ABC.TXT", "*", "ABC"},
      {"ABC", "*.UP", "ABC.UP"},
      {"AB.TXT", "???D.*", "ABD.TXT"},
      {"ABC.TXT", "*.?P", "ABC.TP"},
      {"ABC.TXT", "new.up", "new.up"},
  };
  for (const RenameCase& test : cases) {
    SCOPED_TRACE(std::string(test.source) + " " + test.pattern);
    EXPECT_EQ(renameTarget(splitDosName(test.source), test.pattern), test.target);
  }
}

TEST(DosPathParts, SplitsAtTheLastSeparatorOutsideDoubleByteCharacters) {
  Bytes so = sjis("ソ");  // 83 5C
  // The directory keeps its separator or colon, so directory and last joined give the path back
  // unchanged.
  struct Case {
    Bytes path, directory, last;
  } cases[] = {
      {"A:\\UP\\*.TXT", "A:\\UP\\", "*.TXT"},
      {"A:*.TXT", "A:", "*.TXT"},
      {"*.TXT", "", "*.TXT"},
      {"\\X", "\\", "X"},
      {"UP/X.TXT", "UP/", "X.TXT"},
      {"A:\\" + so, "A:\\", so},
      {"A:\\" + so + "\\X", "A:\\" + so + "\\", "X"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.path);
    PathParts parts = splitLastPart(test.path);
    EXPECT_EQ(parts.directory, test.directory);
    EXPECT_EQ(parts.last, test.last);
  }
  // An empty directory becomes "." and a root keeps its separator. "A:" gains none, since "A:\"
  // would mean the root and not the drive's current directory.
  EXPECT_EQ(directoryPath(splitLastPart("X.TXT")), ".");
  EXPECT_EQ(directoryPath(splitLastPart("A:X.TXT")), "A:");
  EXPECT_EQ(directoryPath(splitLastPart("\\X.TXT")), "\\");
  EXPECT_EQ(directoryPath(splitLastPart("A:\\UP\\X.TXT")), "A:\\UP");
}

TEST(DosPathParts, TrailingSeparatorsGoButRootsStay) {
  Bytes so = sjis("ソ");
  EXPECT_EQ(withoutTrailingSeparators("A:\\TMP\\"), "A:\\TMP");
  EXPECT_EQ(withoutTrailingSeparators("A:\\TMP\\\\/"), "A:\\TMP");
  // Without its separator this would be "A:", which is another directory in DOS.
  EXPECT_EQ(withoutTrailingSeparators("A:\\"), "A:\\");
  EXPECT_EQ(withoutTrailingSeparators("\\"), "\\");
  EXPECT_EQ(withoutTrailingSeparators("A:"), "A:");
  // The last byte is 5C but belongs to the character, so nothing is cut.
  EXPECT_EQ(withoutTrailingSeparators("A:\\" + so), "A:\\" + so);
  EXPECT_TRUE(holdsBackslash("A\\B"));
  EXPECT_FALSE(holdsBackslash(so));
  EXPECT_FALSE(holdsPathSeparator("X" + so));
  EXPECT_TRUE(startsWithDrive("b:x"));
  EXPECT_FALSE(startsWithDrive("1:x"));
}

}  // namespace
}  // namespace zentab
