// A reply's name that leads to a pipe or a device: the viewer and the search name it and pass
// it over without opening it, so that neither blocks, spins on /dev/zero or reads the keyboard.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "browse_fixture.h"
#include "console/keys.h"

namespace zentab::test {
namespace {

using namespace keys;

struct Odd {
  const char* what;
  const char* kind;  // as the screen says it
};

class NonRegularReply : public ::testing::TestWithParam<Odd> {
 protected:
  // ABC00001.TXT is the odd one, ABC00002.TXT a reply that holds "found".
  void SetUp() override {
    writeConfig(harness);
    const std::string odd = (harness.dir / "UP/ABC00001.TXT").string();
    if (std::string(GetParam().what) == "fifo") {
      ASSERT_EQ(mkfifo(odd.c_str(), 0600), 0);
    } else {
      ASSERT_EQ(symlink("/dev/zero", odd.c_str()), 0);
    }
    writeReply(harness, "ABC00002.TXT", crlfLines({"#2 Re: test", "found here"}));
    writeReply(harness, "ABC00003.TXT", crlfLines({"#3 Re: test"}));
  }

  ProgramHarness harness;
};

TEST_P(NonRegularReply, TheViewerNamesItWithoutOpeningIt) {
  harness.keys({kReturn});
  ASSERT_EQ(harness.run(), -1);
  EXPECT_THAT(harness.screen(),
              ShowsOnRow(4, std::string("A:\\UP\\ABC00001.TXT は普通のファイルではない (") +
                                GetParam().kind + ") ので読みません。"));
  EXPECT_EQ(harness.program.messageLines.count(), 0U);
}

TEST_P(NonRegularReply, WNeverCopiesIt) {
  harness.keys({kReturn, "w"});
  ASSERT_EQ(harness.run(), -1);
  EXPECT_THAT(harness.screen(),
              ShowsWrapped(std::string("A:\\UP\\ABC00001.TXT は普通のファイルではない (") +
                           GetParam().kind + ")。このレス・ファイルは編集しません。"));
}

TEST_P(NonRegularReply, TheSearchPassesItOverAndNamesItWhenNothingIsFound) {
  // From the third reply round the list: past the odd one to the match in the second.
  harness.keys({kDown, kDown, kReturn, "/", "f", "o", "u", "n", "d", kReturn});
  ASSERT_EQ(harness.run(), -1);
  EXPECT_EQ(harness.program.state.current, 1);
  EXPECT_THAT(harness.screen(), ShowsOnRow(5, "found here"));

  ProgramHarness again;
  writeConfig(again);
  ASSERT_EQ(mkfifo((again.dir / "UP/ABC00001.TXT").c_str(), 0600), 0);
  writeReply(again, "ABC00002.TXT", crlfLines({"#2 Re: test"}));
  again.keys({kDown, kReturn, "/", "x", kReturn});
  ASSERT_EQ(again.run(), -1);
  EXPECT_THAT(again.screen(),
              ShowsOnRow(25, "（普通のファイルでない ABC00001.TXT を飛ばしました）"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularReply,
                         ::testing::Values(Odd{"fifo", "名前付きパイプ"}, Odd{"zero", "デバイス"}),
                         [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace zentab::test
