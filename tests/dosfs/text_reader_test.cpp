// The program's text conventions, file by file.
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "dosfs/text_reader.h"
#include "dosfs/text_writer.h"
#include "dosfs_fixture.h"

namespace zentab::test {
namespace {

using namespace std::string_literals;
using TextReaderTest = DosFsTest;

// Reads in blocks of this size (smaller files in one block of their own size).
constexpr size_t kBlock = 1024 * 1024;

// Reads to the end. The default limit is the largest size_t, so no line is cut.
std::vector<Bytes> allLines(TextReader& reader, size_t limit = static_cast<size_t>(-1)) {
  std::vector<Bytes> lines;
  while (!reader.atEnd()) lines.push_back(reader.readLine(limit));
  return lines;
}

TEST_F(TextReaderTest, LinesByTheConventions) {
  // A CR ends a line and takes a directly following LF with it; other LFs are text. In
  // "one\r\r\ntwo" the first CR ends "one", the second ends an empty line and takes the LF, and
  // "two" is left. NULs are dropped before this rule applies, so a CR and LF with a NUL between
  // them still make one line end.
  struct Case {
    const char* what;
    Bytes body;
    std::vector<Bytes> lines;
  } cases[] = {
      {"CR", "one\rtwo\r", {"one", "two"}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"lone LF inside", "one\ntwo\r", {"one\ntwo"}},
      {"LF first", "\none\r", {"\none"}},
      {"LF after CR LF", "one\r\n\ntwo", {"one", "\ntwo"}},
      {"CR CR LF", "one\r\r\ntwo", {"one", "", "two"}},
      {"empty lines", "\r\r\n\r", {"", "", ""}},
      {"NUL dropped", "o\0n\0e\r\0\0t\0wo\r"s, {"one", "two"}},
      {"NUL between CR and LF", "one\r\0\ntwo"s, {"one", "two"}},
      {"only NULs", "\0\0\0"s, {}},
      {"Ctrl-Z ends", "one\rtwo\x1Athree\r", {"one", "two"}},
      {"Ctrl-Z after CR", "one\r\x1A\n", {"one"}},
      {"Ctrl-Z first", "\x1Aone\r", {}},
      {"no final CR", "one\rtwo", {"one", "two"}},
      {"empty file", "", {}},
      {"CR alone", "\r", {""}},
      {"Shift-JIS kept", sjis("表示\r"), {sjis("表示")}},
      {"high bytes kept", "\xFF\x80\xE0\x1B\r", {"\xFF\x80\xE0\x1B"}},
  };
  for (const auto& c : cases) {
    dir.write("T.TXT", c.body);
    TextReader reader(fs, "T.TXT");
    EXPECT_EQ(allLines(reader), c.lines) << c.what;
    EXPECT_TRUE(reader.atEnd()) << c.what;
    // At the end readLine throws instead of returning an empty line, which could not be told from
    // a real one.
    EXPECT_EQ(failureNumber([&] { reader.readLine(); }), err::kPastEnd) << c.what;
  }
}

TEST_F(TextReaderTest, LineEndsAcrossBufferBoundaries) {
  // Put the CR, LF, NUL and Ctrl-Z on both sides of a block's edge.
  for (size_t before : {kBlock - 2, kBlock - 1, kBlock, 2 * kBlock - 1}) {
    // The CR stands at offset `before`. With kBlock - 2 the CR and LF close the first block and
    // the NUL opens the next; with kBlock - 1 the edge falls between CR and LF; with kBlock the CR
    // opens the second block. The last value repeats the split between CR and LF one block later.
    Bytes body(before, 'x');
    body += "\r\n";
    body += '\0';
    // The long tail after Ctrl-Z must stay unread although it is more than a few bytes.
    body += "y\r\nz\x1A" + Bytes(70000, 'w');
    dir.write("BIG.TXT", body);
    TextReader reader(fs, "BIG.TXT");
    EXPECT_EQ(reader.readLine(), Bytes(before, 'x'));
    EXPECT_EQ(reader.readLine(), "y");
    EXPECT_EQ(reader.readLine(), "z");
    EXPECT_TRUE(reader.atEnd());
  }
}

// What a copy wrote, together with the line count and the stop flag reported for it, so that both
// ways of copying can be compared.
struct Copy {
  Bytes output;
  CopiedLines copied;
};

// Copies IN.TXT into OUT.TXT.
Copy copyOf(const DosFileSystem& fs, const TempDir& dir) {
  Copy copy;
  {
    // The inner block destroys reader and writer before OUT.TXT is read back.
    TextReader reader(fs, "IN.TXT");
    AtomicFileWriter writer(fs, "OUT.TXT", AtomicFileWriter::Durability::kScratch);
    // A line that is exactly ".." stops the copy.
    copy.copied = reader.copyLinesTo(writer, "..");
    // The output must be committed before it is looked for under its name.
    writer.commit();
  }
  copy.output = dir.read("OUT.TXT");
  return copy;
}

// Writes the input first, then copies it; the other overload expects IN.TXT to be there.
Copy copyOf(const DosFileSystem& fs, const TempDir& dir, const Bytes& body) {
  dir.write("IN.TXT", body);
  return copyOf(fs, dir);
}

TEST_F(TextReaderTest, CopiedLinesAreTheLinesReadEachWithCrLf) {
  // `lines` counts the lines written, without the stop line: "one\r\n..\r\ntwo\r\n" gives 1 and
  // stopped. A last line without a CR, or one cut by Ctrl-Z, still counts and gets a CR LF. The
  // stop line is compared after NULs are dropped and must match whole, so "..." and ".. " are
  // copied.
  struct Case {
    const char* what;
    Bytes body;
    Bytes output;
    size_t lines;
    bool stopped;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", "one\r\ntwo\r\n", 2, false},
      {"CR alone", "one\rtwo\r", "one\r\ntwo\r\n", 2, false},
      {"lone LF inside", "one\ntwo\r\n", "one\ntwo\r\n", 1, false},
      {"NUL dropped", "o\0ne\r\n\0two\r\n"s, "one\r\ntwo\r\n", 2, false},
      {"NUL between CR and LF", "one\r\0\ntwo"s, "one\r\ntwo\r\n", 2, false},
      {"Ctrl-Z ends", "one\r\ntw\x1Ao\r\n", "one\r\ntw\r\n", 2, false},
      {"no final CR", "one\r\ntwo", "one\r\ntwo\r\n", 2, false},
      {"empty", "", "", 0, false},
      {"stop line", "one\r\n..\r\ntwo\r\n", "one\r\n", 1, true},
      {"stop line first", "..\r\ntwo\r\n", "", 0, true},
      {"stop line last, no CR", "one\r\n..", "one\r\n", 1, true},
      {"stop line after CR alone", "one\r..\rtwo", "one\r\n", 1, true},
      {"stop line once NULs are dropped", "one\r\n.\0.\r\n"s, "one\r\n", 1, true},
      {"not the stop line", "...\r\n.. \r\n x\n..\r\n", "...\r\n.. \r\n x\n..\r\n", 3, false},
  };
  for (const auto& c : cases) {
    Copy copy = copyOf(fs, dir, c.body);
    EXPECT_EQ(copy.output, c.output) << c.what;
    EXPECT_EQ(copy.copied.lines, c.lines) << c.what;
    EXPECT_EQ(copy.copied.stopped, c.stopped) << c.what;
  }
}

TEST_F(TextReaderTest, CopiedLinesAcrossBlockEdges) {
  // A line end, a lone CR and the stop line each split by a block's edge.
  for (size_t before : {kBlock - 3, kBlock - 2, kBlock - 1, kBlock}) {
    // The head is exactly `before` bytes long, so the text after it starts at that offset. With
    // kBlock - 3 the lone CR of "ab\rcd", and likewise the CR after "..", is the block's last
    // byte; with kBlock - 1 the edge falls between the two dots.
    Bytes head = Bytes(before - 2, 'x') + "\r\n";
    Copy plain = copyOf(fs, dir, head + "ab\rcd\r\n" + Bytes(10, 'y'));
    EXPECT_EQ(plain.output, head + "ab\r\ncd\r\n" + Bytes(10, 'y') + "\r\n") << before;
    // The long line, "ab", "cd" and the last line without a CR.
    EXPECT_EQ(plain.copied.lines, 4u) << before;

    Copy stopped = copyOf(fs, dir, head + "..\r\nafter\r\n");
    EXPECT_EQ(stopped.output, head) << before;
    EXPECT_TRUE(stopped.copied.stopped) << before;
    EXPECT_EQ(stopped.copied.lines, 1u) << before;
  }
}

// What copyLinesTo must give: the lines as readLine reads them, each with CR LF, up to the
// stop line.
Copy lineByLine(const DosFileSystem& fs) {
  Copy copy;
  TextReader reader(fs, "IN.TXT");
  while (!reader.atEnd()) {
    Bytes line = reader.readLine();
    // Leaves before the line is added or counted, as the copy must do.
    if (line == "..") {
      copy.copied.stopped = true;
      break;
    }
    copy.output += line + "\r\n";
    ++copy.copied.lines;
  }
  return copy;
}

// Bytes that matter, thickly mixed, in small files and around a block's edge.
std::vector<Bytes> mixedBodies() {
  // Characters given more than once are drawn more often, which makes line ends and ".." frequent.
  // The braces add no closing NUL, so sizeof is the number of choices.
  const char alphabet[] = {'\r', '\n', '\0', '\x1A', '.', '.', 'a', '\r', '\n'};
  // A fixed seed gives the same bodies on each run, so a failure can be repeated.
  std::mt19937 random(20261221);
  auto mixed = [&](size_t length) {
    Bytes bytes;
    for (size_t i = 0; i < length; ++i) bytes += alphabet[random() % sizeof alphabet];
    return bytes;
  };
  std::vector<Bytes> bodies;
  for (int i = 0; i < 400; ++i) bodies.push_back(mixed(random() % 40));
  Bytes lines;
  while (lines.size() < kBlock - 64) lines += "an ordinary line\r\n";
  // Sets the length between kBlock - 64 and kBlock - 33. This may cut the last line short, or
  // lengthen the text with NULs, which the reader drops. The 128 mixed bytes added next therefore
  // reach at least 33 bytes before the edge and 64 after it.
  lines.resize(kBlock - 64 + random() % 32);
  for (int i = 0; i < 12; ++i) bodies.push_back(lines + mixed(128));
  return bodies;
}

TEST_F(TextReaderTest, CopiedLinesMatchTheLinesReadForMixedBytes) {
  for (const Bytes& body : mixedBodies()) {
    dir.write("IN.TXT", body);
    Copy expected = lineByLine(fs);
    Copy copy = copyOf(fs, dir);
    // Only the first 60 bytes are printed, since some bodies are longer than a block.
    ASSERT_EQ(copy.output, expected.output) << testing::PrintToString(body.substr(0, 60));
    ASSERT_EQ(copy.copied.lines, expected.copied.lines);
    ASSERT_EQ(copy.copied.stopped, expected.copied.stopped);
  }
}

TEST_F(TextReaderTest, CopiedLinesMatchTheLinesReadWithOneOddPieceAnywhere) {
  // Plain lines of many lengths go out as they stand; a piece that needs care (a lone CR, a
  // NUL, a Ctrl-Z, the stop line, a line as long as it) is put at every offset of the
  // stretch, so that it meets every position of the 64-byte steps that find line ends.
  Bytes plain;
  // Steps of 7 modulo 23 give the lengths 0, 7, 14, 21, 5 and so on, and visit each from 0 to 22
  // before repeating. One round with its line ends is 299 bytes, so all of them occur before 400.
  for (size_t length = 0; plain.size() < 400; length = (length + 7) % 23) {
    plain += Bytes(length, 'a' + length % 26) + "\r\n";
  }
  const Bytes pieces[] = {"\r", "\r\r\n", "\0"s, "\x1A", "\r\n..\r\n", "\r\nzz\r\n", "\n"};
  for (const Bytes& piece : pieces) {
    // Offsets up to 200 cover more than three steps of 64 bytes.
    for (size_t at = 0; at <= 200; ++at) {
      const Bytes body = plain.substr(0, at) + piece + plain.substr(at) + "tail\r\n";
      dir.write("IN.TXT", body);
      // Both read the same IN.TXT: readLine gives the expected result, then the block copy must
      // match it.
      Copy expected = lineByLine(fs);
      Copy copy = copyOf(fs, dir);
      ASSERT_EQ(copy.output, expected.output) << testing::PrintToString(piece) << " at " << at;
      ASSERT_EQ(copy.copied.lines, expected.copied.lines) << testing::PrintToString(piece) << at;
      ASSERT_EQ(copy.copied.stopped, expected.copied.stopped);
    }
  }
}

TEST_F(TextReaderTest, WholeLinesTakenFromTheBufferMatchTheLinesRead) {
  std::vector<Bytes> bodies = mixedBodies();
  // A CR as the block's last byte: whether a LF follows is in the next block.
  for (const char* after : {"\n", "x", "\0\n"}) {
    // The length is given for the text that starts with a NUL, as it would otherwise count as
    // empty. The 'a's fill all but one byte of the block, so the CR is its last.
    bodies.push_back(Bytes(kBlock - 1, 'a') + "\r" + Bytes(after, after[0] == 0 ? 2 : 1) +
                     "b\rc\r\n");
  }
  for (const Bytes& body : bodies) {
    dir.write("IN.TXT", body);
    TextReader expectedReader(fs, "IN.TXT");
    const std::vector<Bytes> expected = allLines(expectedReader);
    TextReader reader(fs, "IN.TXT");
    std::vector<Bytes> lines;
    size_t taken = 0;
    for (;;) {
      // An empty result has two meanings: the file has ended, or the next line cannot be taken
      // whole from the buffer. atEnd tells them apart, and readLine takes the line in the second
      // case. Both move the same position, so the lines stay in order.
      if (auto whole = reader.nextWholeLine()) {
        lines.emplace_back(*whole);
        ++taken;
      } else if (reader.atEnd()) {
        break;
      } else {
        lines.push_back(reader.readLine());
      }
    }
    ASSERT_EQ(lines, expected) << testing::PrintToString(body.substr(0, 60));
    EXPECT_FALSE(reader.nextWholeLine().has_value());
    if (body.size() > kBlock) {
      // Without this the test would also pass if nextWholeLine gave nothing and readLine did all
      // the work.
      EXPECT_GT(taken, 0u);
    }
  }
}

TEST_F(TextReaderTest, LimitKeepsTheStartAndSkipsTheRestOfTheLine) {
  // The limit cuts the text, not the reading: "abcdef" gives "abc" and the next call starts at
  // "gh". The third line is long enough that its rest must be skipped well beyond the three bytes
  // kept.
  dir.write("L.TXT", "abcdef\r\ngh\r" + Bytes(300000, 'a') + "\0b\rend"s);
  TextReader reader(fs, "L.TXT");
  EXPECT_EQ(allLines(reader, 3), (std::vector<Bytes>{"abc", "gh", "aaa", "end"}));

  dir.write("Z.TXT", "abc\r");
  TextReader zero(fs, "Z.TXT");
  // Even a limit of 0 uses up the whole line, so the reader is at its end afterwards.
  EXPECT_EQ(zero.readLine(0), "");
  EXPECT_TRUE(zero.atEnd());
}

TEST_F(TextReaderTest, BytesForTheItemReader) {
  // Byte by byte, NULs are still dropped and Ctrl-Z still ends the file, but CR and LF come out as
  // 13 and 10, not as one line end. After the LF only a NUL stands before the Ctrl-Z, so atEnd is
  // already true.
  dir.write("B.TXT", "a\0b\r\n\0\x1Az"s);
  TextReader reader(fs, "B.TXT");
  EXPECT_EQ(reader.peekByte(), 'a');
  EXPECT_EQ(reader.getByte(), 'a');
  EXPECT_EQ(reader.peekByte(), 'b');
  EXPECT_EQ(reader.getByte(), 'b');
  EXPECT_EQ(reader.getByte(), 13);
  EXPECT_FALSE(reader.atEnd());
  EXPECT_EQ(reader.getByte(), 10);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.peekByte(), -1);
  EXPECT_EQ(reader.getByte(), -1);
  // The end stays: further calls give -1 again and do not reach the "z" after the Ctrl-Z.
  EXPECT_EQ(reader.getByte(), -1);
}

TEST_F(TextReaderTest, BytesAndLinesMix) {
  dir.write("M.TXT", "\xE9\x9F\r\nnext\r");
  TextReader reader(fs, "M.TXT");
  // Bytes come as 0 to 255, so a high byte is not negative and cannot be taken for the -1 of the
  // end.
  EXPECT_EQ(reader.getByte(), 0xE9);
  // readLine goes on where getByte stopped and also takes the CR LF, so the next byte is the "n".
  EXPECT_EQ(reader.readLine(), "\x9F");
  EXPECT_EQ(reader.peekByte(), 'n');
  EXPECT_EQ(reader.readLine(), "next");
  EXPECT_EQ(reader.getByte(), -1);
}

TEST_F(TextReaderTest, OpensTheFileTheCaseBlindLookupFinds) {
  dir.makeDirectory("Sub");
  dir.write("Sub/lower.txt", "lower\r");
  dir.write("Sub/BOTH.TXT", "exact\r");
  dir.write("Sub/both.txt", "other\r");
  dir.write("TOP.TXT", "top\r");
  dir.makeDirectory("DIR.TXT");
  // The failing cases separate a missing last part, which is file not found, from a directory part
  // that is missing or is a file, which is path not found. A directory opened as a file is access
  // denied.
  struct Case {
    const char* path;
    const char* line;  // nullptr: the open fails with `error`
    int error = 0;
  } cases[] = {
      {"SUB\\LOWER.TXT", "lower"},
      {"Sub\\BOTH.TXT", "exact"},
      {"sub/Both.txt", "exact"},  // no exact name: the first in byte order
      {"sub/both.txt", "other"},
      {"A:\\Sub\\..\\TOP.TXT", "top"},
      {"Sub\\.\\lower.txt", "lower"},
      {"Sub\\NONE.TXT", nullptr, err::kFileNotFound},
      {"NONE\\TOP.TXT", nullptr, err::kPathNotFound},
      {"TOP.TXT\\X.TXT", nullptr, err::kPathNotFound},
      {"DIR.TXT", nullptr, err::kAccessDenied},
  };
  for (const auto& c : cases) {
    if (c.line == nullptr) {
      EXPECT_EQ(failureNumber([&] { TextReader reader(fs, c.path); }), c.error) << c.path;
      continue;
    }
    TextReader reader(fs, c.path);
    EXPECT_EQ(reader.readLine(), c.line) << c.path;
  }
}

// A reply's name that leads to a pipe without a writer would block the open, /dev/zero never
// end: the descriptor is opened without blocking and refused before the first read.
TEST_F(TextReaderTest, AReplyThatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo((dir.path() / "PIPE.TXT").c_str(), 0600), 0);
  // The name is a link to a device, so the refusal has to depend on what the open leads to and not
  // on the name itself.
  ASSERT_EQ(symlink("/dev/zero", (dir.path() / "ZERO.TXT").c_str()), 0);
  for (const char* name : {"PIPE.TXT", "ZERO.TXT"}) {
    try {
      TextReader reader(fs, name, TextReader::ReadAs::kReply);
      ADD_FAILURE() << name << " was opened";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), err::kAccessDenied) << name;
      EXPECT_EQ(failure.where(), sjis("ファイル ") + name + sjis(" は普通のファイルではありません"))
          << name;
    }
  }
}

TEST_F(TextReaderTest, AFileThatGrowsBeforeItIsReadIsReadToItsNewEnd) {
  dir.write("GROW.TXT", "one\r");
  TextReader reader(fs, "GROW.TXT");
  // The file has 4 bytes when it is opened and 14 when it is first read. A reader that trusted the
  // size seen at the opening would stop after "one".
  dir.write("GROW.TXT", "one\rtwo\rthree\r");
  EXPECT_EQ(allLines(reader), (std::vector<Bytes>{"one", "two", "three"}));
}

TEST_F(TextReaderTest, ReadsByHostPathToo) {
  dir.write("host.txt", "line\r\n");
  TextReader reader(dir.path() / "host.txt");
  EXPECT_EQ(reader.readLine(), "line");
}

}  // namespace
}  // namespace zentab::test
