/*
 * Checks how chooseLocale picks a locale from the environment variables, which character sets
 * count as able to show Japanese, and what applyLocale then changes. chooseLocale returns its
 * decision, and applyLocale carries it out in three places: the Environment object, the
 * environment of the process and its C locale. The last two outlive a test, so the tests that call
 * applyLocale put them back.
 */
#include "app/locale_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace zentab {
namespace {

Environment env(std::map<std::string, std::string> variables) {
  return Environment(std::move(variables));
}

TEST(LocaleChoice, TheCLocaleIsSwitchedToUtf8) {
  // C.UTF-8 ships with glibc itself, so every machine has it.
  for (const auto& variables : std::vector<std::map<std::string, std::string>>{
           {},
           {{"LANG", "C"}},
           {{"LANG", "POSIX"}},
           {{"LANG", ""}, {"LC_ALL", ""}},
           {{"LC_CTYPE", "C"}, {"LANG", "C.UTF-8"}},
           // A locale that is not installed leaves the C locale in force.
           {{"LANG", "xx_NOWHERE.UTF-8"}},
           // However the C locale was set: LC_ALL too, over a LANG that would do.
           {{"LC_ALL", "C"}},
           {{"LC_ALL", "POSIX"}, {"LANG", "C.UTF-8"}},
       }) {
    LocaleChoice choice = chooseLocale(env(variables));
    EXPECT_TRUE(choice.switched) << ::testing::PrintToString(variables);
    EXPECT_EQ(choice.codeset, "UTF-8");
    EXPECT_EQ(choice.name, "C.UTF-8");
    EXPECT_EQ(choice.problem, "");
  }
}

TEST(LocaleChoice, AUsableLocaleIsKept) {
  // LC_ALL wins over LANG, so the C in LANG does not cause a switch.
  LocaleChoice choice = chooseLocale(env({{"LANG", "C"}, {"LC_ALL", "C.UTF-8"}}));
  EXPECT_FALSE(choice.switched);
  EXPECT_EQ(choice.name, "C.UTF-8");
  EXPECT_EQ(choice.problem, "");
}

TEST(LocaleChoice, AnLcAllThatIsNotInstalledStopsTheStart) {
  // The same name in LANG leads to a switch; in LC_ALL it is reported as a problem instead.
  LocaleChoice missing = chooseLocale(env({{"LC_ALL", "xx_NOWHERE.UTF-8"}}));
  EXPECT_FALSE(missing.switched);
  EXPECT_EQ(missing.problem,
            "the locale \"xx_NOWHERE.UTF-8\" (LC_ALL) is not installed; set LC_ALL=C.UTF-8 or "
            "generate it with locale-gen");
}

TEST(LocaleChoice, CharacterSetsThatShowJapanese) {
  EXPECT_TRUE(codesetShowsJapanese("UTF-8"));
  EXPECT_TRUE(codesetShowsJapanese("EUC-JP"));
  EXPECT_TRUE(codesetShowsJapanese("CP932"));
  EXPECT_FALSE(codesetShowsJapanese("ISO-8859-1"));
  // The name glibc gives the character set of the C locale, plain ASCII.
  EXPECT_FALSE(codesetShowsJapanese("ANSI_X3.4-1968"));
  EXPECT_FALSE(codesetShowsJapanese("NO-SUCH-SET"));
  EXPECT_FALSE(codesetShowsJapanese(""));
}

TEST(LocaleChoice, ApplyingASwitchSetsLcCtypeForChildren) {
  Environment environment;
  LocaleChoice choice = chooseLocale(environment);
  ASSERT_TRUE(choice.switched);
  applyLocale(choice, environment);
  EXPECT_EQ(environment.get("LC_CTYPE"), "C.UTF-8");
  // LC_ALL was not set, so LC_CTYPE is enough and no LC_ALL is added.
  EXPECT_EQ(environment.get("LC_ALL"), std::nullopt);
  EXPECT_EQ(localeCodeset(setlocale(LC_CTYPE, nullptr)), "UTF-8");
  // The locale belongs to the whole process; later tests would otherwise run in UTF-8.
  setlocale(LC_CTYPE, "C");
}

TEST(LocaleChoice, ASwitchFromLcAllChangesLcAllToo) {
  // LC_ALL=C would otherwise win over LC_CTYPE in every program that sets its locale.
  const char* before = std::getenv("LC_ALL");
  // Copied, because the pointer from getenv may no longer be valid once applyLocale has changed
  // the variable.
  const std::optional<std::string> saved =
      before ? std::optional<std::string>(before) : std::nullopt;
  Environment environment({{"LC_ALL", "C"}, {"LANG", "C"}});
  LocaleChoice choice = chooseLocale(environment);
  ASSERT_TRUE(choice.switched);
  applyLocale(choice, environment);
  EXPECT_EQ(environment.get("LC_ALL"), "C.UTF-8");
  EXPECT_EQ(environment.get("LC_CTYPE"), "C.UTF-8");
  EXPECT_EQ(environment.get("LANG"), "C");
  EXPECT_STREQ(std::getenv("LC_ALL"), "C.UTF-8");
  // An LC_ALL that was unset has to be unset again: an empty value would not be the same to
  // getenv.
  if (saved) {
    setenv("LC_ALL", saved->c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace zentab
