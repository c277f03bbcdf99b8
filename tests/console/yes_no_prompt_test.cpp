/*
 * Drives askYesNo with scripted keys on a Console over a ScriptDevice, then checks the answer and
 * row 24 of the screen. The keys are queued before the call, since askYesNo takes them while it
 * runs. One parameterised body runs a table of key sequences, and two plain tests cover repeated
 * calls and a start from No.
 */
#include "console/yes_no_prompt.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "console/keys.h"
#include "console/script_device.h"

namespace zentab {
namespace {

struct Case {
  const char* name;
  std::vector<Bytes> keys;
  const char* answer;
  // Kept apart from the answer because the two can differ: Left then "y" answers Yes while "[n]"
  // is still on screen.
  bool showsNo;  // the "[n]" text on screen at the end
};

class AskYesNo : public ::testing::TestWithParam<Case> {};

TEST_P(AskYesNo, AnswersAsTheKeysSay) {
  ScriptDevice device;
  Console console(device);
  console.takeConsole();
  console.locate(24, 1);
  // The row is filled first, so the checks below can tell the columns the prompt wrote from those
  // it left alone.
  console.print(Bytes(60, '#'));
  YesNoPrompt prompt;
  prompt.promptYesText = sjis("終了しますか？ ([y]/n)");
  prompt.promptNoText = sjis("終了しますか？ (y/[n])");
  Bytes lastKey;
  device.addKeys(GetParam().keys);
  askYesNo(console, prompt, lastKey);
  EXPECT_EQ(prompt.answer, GetParam().answer);
  EXPECT_EQ(lastKey, GetParam().keys.back());
  EXPECT_EQ(device.keysLeft(), 0u);
  const Bytes& shown = GetParam().showsNo ? prompt.promptNoText : prompt.promptYesText;
  Bytes row = console.screen().rowText(24);
  EXPECT_EQ(row.substr(0, 4), "####");
  // The question takes 22 bytes here (seven two-byte characters, a blank and 7 ASCII), so 18
  // blanks must follow to fill the 40 columns.
  EXPECT_EQ(row.substr(4, 40), shown + Bytes(40 - shown.size(), ' '));
  EXPECT_EQ(row.substr(44, 10), "##########");
  EXPECT_EQ(console.screen().cell(24, 5).colour, 6);
}

const Bytes kKanaNo = keys::kKanaN;
const Bytes kKanaYes = keys::kKanaY;

INSTANTIATE_TEST_SUITE_P(
    Keys, AskYesNo,
    ::testing::Values(
        Case{"return", {keys::kReturn}, "Yes", false},
        Case{"leftReturn", {keys::kLeft, keys::kReturn}, "No", true},
        Case{"rightReturn", {keys::kRight, keys::kReturn}, "No", true},
        Case{"leftRightReturn", {keys::kLeft, keys::kRight, keys::kReturn}, "Yes", false},
        Case{"y", {"y"}, "Yes", false}, Case{"capitalY", {"Y"}, "Yes", false},
        Case{"kanaY", {keys::kKanaY}, "Yes", false}, Case{"leftY", {keys::kLeft, "y"}, "Yes", true},
        Case{"n", {"n"}, "No", false}, Case{"capitalN", {"N"}, "No", false},
        Case{"kanaN", {keys::kKanaN}, "No", false}, Case{"escape", {keys::kEscape}, "No", false},
        Case{"leftRightEscape", {keys::kLeft, keys::kRight, keys::kEscape}, "No", false},
        Case{"otherKeysThenReturn",
             {keys::kUp, keys::kRollUp, "x", "Q", keys::kReturn},
             "Yes",
             false},
        Case{"leftOtherKeysThenReturn",
             {keys::kLeft, keys::kDown, "a", keys::kRollDown, keys::kReturn},
             "No",
             true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AskYesNoPrompt, StartsFromYesEveryTime) {
  ScriptDevice device;
  Console console(device);
  YesNoPrompt prompt{"Q [y]", "Q [n]", "", ""};
  Bytes lastKey;
  // The first call uses up Left and Return, leaving one Return for the second, which gives Yes
  // only if the choice does not carry over.
  device.addKeys({keys::kLeft, keys::kReturn, keys::kReturn});
  askYesNo(console, prompt, lastKey);
  EXPECT_EQ(prompt.answer, "No");
  askYesNo(console, prompt, lastKey);
  EXPECT_EQ(prompt.answer, "Yes");
}

TEST(AskYesNoPrompt, CanStartFromNoAndShowsALongQuestionWhole) {
  ScriptDevice device;
  Console console(device);
  // With its suffix the question is 54 bytes, longer than the 40 columns blanked for a short one.
  Bytes question = sjis("編集中に返信が変更されました。上書きしますか？");
  YesNoPrompt prompt{question + " ([y]/n)", question + " (y/[n])", "", ""};
  Bytes lastKey;
  device.addKeys({keys::kReturn, keys::kLeft, keys::kReturn});
  askYesNo(console, prompt, lastKey, YesNoStart::No);
  EXPECT_EQ(prompt.answer, "No");
  EXPECT_EQ(console.screen().rowText(24).substr(4, prompt.promptNoText.size()),
            prompt.promptNoText);
  askYesNo(console, prompt, lastKey, YesNoStart::No);
  EXPECT_EQ(prompt.answer, "Yes");
  EXPECT_EQ(console.screen().rowText(24).substr(4, prompt.promptYesText.size() + 1),
            prompt.promptYesText + " ");
}

}  // namespace
}  // namespace zentab
