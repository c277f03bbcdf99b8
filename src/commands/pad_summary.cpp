/*
 * Counts the records of an upload PAD by board address and shows the counts, the total and the
 * replies left out on one screen. The constructor lays out a zero count for each address of the
 * board table, and addRecord then raises them as records are written. showPadSummary only reads
 * the summary, so padPath, size and leftOut must hold their final values by then. It works out how
 * many rows each of the two lists may take before it prints either.
 */
#include "commands/pad_summary.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "base/sjis.h"
#include "browse/text_area.h"
#include "console/screen_frame.h"
#include "console/screen_layout.h"

namespace zentab {
namespace {

constexpr int kTop = kTextTop + 1;
constexpr int kBottom = kQuestionRow - 1;
constexpr int kNoticeColour = palette::kChrome;
// Room the replies left out keep however many boards the PAD holds.
constexpr std::size_t kLeftOutRowsKept = 8;

// `rows` rows for `count` lines: all of them, or one fewer and a line that says how many more.
std::size_t shownOf(std::size_t count, std::size_t rows) {
  // The row given up is for moreLine: 10 lines in 7 rows show 6, and the last row says 4 more.
  return count <= rows ? count : rows == 0 ? 0 : rows - 1;
}

std::size_t rowsOf(const Bytes& line) {
  // Bytes stand for columns here, as a double-byte character fills two of the 80. An empty line
  // still takes a row, and 81 bytes take two.
  return std::max<std::size_t>(1, (line.size() + 79) / 80);
}

Bytes moreLine(std::size_t more) {
  return sjis("  ほか ") + std::to_string(more) + sjis(" 件");
}

Bytes padded(Bytes text, std::size_t width) {
  // Longer text is returned uncut and pushes what follows it to the right.
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace

PadSummary::PadSummary(const BoardTable& boards) {
  for (const MenuBlock& block : boards.blocks) {
    if (block.boardName.empty()) break;
    for (const BoardItem& item : block.items) {
      if (item.itemCode.empty()) break;
      const PadAddress address{block.boardName, item.subBoard};
      // Several item codes may lead to the same address; they share one count, so that addRecord
      // finds a single entry. Counts keep the table's order, and the empty name or code ends the
      // scan just as in padAddressesFor.
      if (std::none_of(counts.begin(), counts.end(),
                       [&](const PadCount& count) { return count.address == address; })) {
        counts.push_back({address, 0});
      }
    }
  }
}

void PadSummary::addRecord(const PadAddress& address) {
  for (PadCount& count : counts) {
    if (count.address == address) {
      ++count.records;
      break;
    }
  }
  // The total grows even for an address that has no count of its own.
  ++total;
}

// The code shown is the first three bytes of the reply's name, or the whole name when it is
// shorter. A new reason needs its text both here and in leftOutReasonEnglish, or it comes out
// empty.
Bytes leftOutReasonText(const LeftOutReply& reply) {
  switch (reply.reason) {
    case LeftOutReason::NoBoardItem:
      return sjis("ボード表にコード ") + reply.name.substr(0, 3) + sjis(" の項目がありません");
    case LeftOutReason::PastTheList:
      return sjis("リストに入る 100 件より後です");
    case LeftOutReason::NotARegularFile:
      return sjis("普通のファイルではありません");
    case LeftOutReason::OtherOwnersFile:
      return sjis("ほかの持ち主のファイルへのリンクです");
  }
  return {};
}

const char* leftOutReasonEnglish(LeftOutReason reason) {
  switch (reason) {
    case LeftOutReason::NoBoardItem:
      return "no item of the board table has its code";
    case LeftOutReason::PastTheList:
      return "past the 100 replies the list holds";
    case LeftOutReason::NotARegularFile:
      return "not a regular file";
    case LeftOutReason::OtherOwnersFile:
      return "a link to another owner's file";
  }
  return "";
}

void showPadSummary(Console& console, const PadSummary& summary) {
  clearRows(console, kTop, kBottom);
  console.locate(kTop, 1);
  console.setColor(palette::kText);
  const Bytes head = sjis("アップ用ＰＡＤ ") + summary.padPath + sjis(" を書きました (") +
                     std::to_string(summary.size) + sjis(" バイト)。");
  console.printLine(head);
  // A long path wraps onto the rows below.
  const std::size_t firstRows = rowsOf(head);

  // Boards without records are dropped before the rows are shared out. The pointers go into
  // summary.counts, which stays unchanged throughout.
  std::vector<const PadCount*> boards;
  for (const PadCount& count : summary.counts) {
    if (count.records > 0) boards.push_back(&count);
  }
  // The first line and the total take their rows, the heading of the replies left out one.
  const std::size_t all = kBottom - kTop + 1;
  const std::size_t fixed = firstRows + 1 + (summary.leftOut.empty() ? 0 : 1);
  const std::size_t rows = all > fixed + 2 ? all - fixed : 2;
  std::vector<Bytes> leftLines;
  std::size_t leftOutNeeded = 0;
  for (const LeftOutReply& reply : summary.leftOut) {
    // A reply that brings its own shown text is printed with that in place of its name and reason.
    leftLines.push_back("  " + (reply.shown.empty()
                                    ? padded(reply.name, 13) + leftOutReasonText(reply)
                                    : reply.shown));
    leftOutNeeded += rowsOf(leftLines.back());
  }
  // The left-out replies get the rows the boards do not need, or the kept minimum if that is more,
  // but no more than they fill. With 15 rows and 12 one-row replies, 3 boards leave room for all
  // 12, while 10 boards leave 8 and are themselves cut to 7 rows.
  const std::size_t leftOutRows = std::min(
      leftOutNeeded, std::max(rows > boards.size() ? rows - boards.size() : 0, kLeftOutRowsKept));
  const std::size_t countRows = rows - leftOutRows;

  const std::size_t countsShown = shownOf(boards.size(), countRows);
  for (std::size_t i = 0; i < countsShown; ++i) {
    const PadCount& count = *boards[i];
    console.printLine("  " + padded(count.address.boardName + "." + count.address.subBoard, 20) +
                      std::to_string(count.records) + sjis(" 件"));
  }
  if (countsShown < boards.size()) console.printLine(moreLine(boards.size() - countsShown));
  console.printLine("  " + padded(sjis("合計"), 20) + std::to_string(summary.total) + sjis(" 件"));

  if (summary.leftOut.empty()) return;
  console.setColor(kNoticeColour);
  console.printLine(sjis("アップ用ＰＡＤに入れなかったレス・ファイル:"));
  // A long line wraps and takes the rows it needs; one row stays for how many more.
  std::size_t rowsLeft = leftOutRows;
  std::size_t leftShown = 0;
  for (const Bytes& line : leftLines) {
    const std::size_t needed = rowsOf(line);
    const bool last = leftShown + 1 == leftLines.size();
    // Only the last line may use up the final row; an earlier one that would do so stops the list.
    // Three one-row lines in two rows thus show one line and then "2 more".
    if (needed > rowsLeft || (!last && needed == rowsLeft)) break;
    console.printLine(line);
    rowsLeft -= needed;
    ++leftShown;
  }
  if (leftShown < summary.leftOut.size()) {
    console.printLine(moreLine(summary.leftOut.size() - leftShown));
  }
  console.setColor(palette::kText);
}

}  // namespace zentab
