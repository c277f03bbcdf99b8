// The program's text conventions, file by file.
#include <string>
#include <vector>

#include "dosfs/text_reader.h"
#include "dosfs_fixture.h"

namespace zentab::test {
namespace {

using namespace std::string_literals;
using TextReaderTest = DosFsTest;

std::vector<Bytes> allLines(TextReader& reader, size_t limit = static_cast<size_t>(-1)) {
  std::vector<Bytes> lines;
  while (!reader.atEnd()) lines.push_back(reader.readLine(limit));
  return lines;
}

TEST_F(TextReaderTest, LinesByTheConventions) {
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
    EXPECT_EQ(failureNumber([&] { reader.readLine(); }), err::kPastEnd) << c.what;
  }
}

TEST_F(TextReaderTest, LineEndsAcrossBufferBoundaries) {
  // The reader buffers 64 KiB; put the CR, LF, NUL and Ctrl-Z on both sides of that edge.
  for (size_t before : {65534u, 65535u, 65536u, 131071u}) {
    Bytes body(before, 'x');
    body += "\r\n";
    body += '\0';
    body += "y\r\nz\x1A" + Bytes(70000, 'w');
    dir.write("BIG.TXT", body);
    TextReader reader(fs, "BIG.TXT");
    EXPECT_EQ(reader.readLine(), Bytes(before, 'x'));
    EXPECT_EQ(reader.readLine(), "y");
    EXPECT_EQ(reader.readLine(), "z");
    EXPECT_TRUE(reader.atEnd());
  }
}

TEST_F(TextReaderTest, LimitKeepsTheStartAndSkipsTheRestOfTheLine) {
  dir.write("L.TXT", "abcdef\r\ngh\r" + Bytes(300000, 'a') + "\0b\rend"s);
  TextReader reader(fs, "L.TXT");
  EXPECT_EQ(allLines(reader, 3), (std::vector<Bytes>{"abc", "gh", "aaa", "end"}));

  dir.write("Z.TXT", "abc\r");
  TextReader zero(fs, "Z.TXT");
  EXPECT_EQ(zero.readLine(0), "");
  EXPECT_TRUE(zero.atEnd());
}

TEST_F(TextReaderTest, BytesForTheItemReader) {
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
  EXPECT_EQ(reader.getByte(), -1);
}

TEST_F(TextReaderTest, BytesAndLinesMix) {
  dir.write("M.TXT", "\xE9\x9F\r\nnext\r");
  TextReader reader(fs, "M.TXT");
  EXPECT_EQ(reader.getByte(), 0xE9);
  EXPECT_EQ(reader.readLine(), "\x9F");
  EXPECT_EQ(reader.peekByte(), 'n');
  EXPECT_EQ(reader.readLine(), "next");
  EXPECT_EQ(reader.getByte(), -1);
}

TEST_F(TextReaderTest, ReadsByHostPathToo) {
  dir.write("host.txt", "line\r\n");
  TextReader reader(dir.path() / "host.txt");
  EXPECT_EQ(reader.readLine(), "line");
}

}  // namespace
}  // namespace zentab::test
