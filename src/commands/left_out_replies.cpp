#include "commands/left_out_replies.h"

#include <string>

#include "base/sjis.h"

namespace zentab {
namespace {

constexpr int kNoticeColour = 6;
// Rows 4 to 23 hold the list's message above and the question below: no more names than fit.
constexpr std::size_t kMostNamed = 12;

}  // namespace

void showLeftOutReplies(Console& console, const std::vector<LeftOutReply>& replies) {
  if (replies.empty()) return;
  console.setColor(kNoticeColour);
  console.printLine("");
  console.printLine(sjis("アップ用ＰＡＤに入れなかったレス・ファイル:"));
  for (std::size_t index = 0; index < replies.size() && index < kMostNamed; ++index) {
    console.printLine("  " + replies[index].dosPath + replies[index].why);
  }
  if (replies.size() > kMostNamed) {
    console.printLine(sjis("  ほか ") + std::to_string(replies.size() - kMostNamed) + sjis(" 件"));
  }
  console.setColor(7);
}

}  // namespace zentab
