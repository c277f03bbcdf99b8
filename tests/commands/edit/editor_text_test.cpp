/*
 * Checks the round trip of a reply between its stored CP932 bytes and the text that an editor is
 * given in UTF-8, EUC-JP-MS or CP932. toEditorText makes that text, or gives nothing when the
 * reply is not valid CP932. fromEditorText takes the edited text together with the original reply,
 * so that untouched lines get their old bytes back instead of newly converted ones. When CP932
 * cannot hold a character, it gives no reply but the line and the code point. Several tests share
 * kAwkwardReply, whose bytes a plain conversion would alter, so an equal result shows that they
 * came from the original.
 */
#include "commands/edit/editor_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zentab {
namespace {

using std::string;

// A reply whose bytes do not survive a plain round trip through Unicode: an NEC-selected IBM
// code (0xED40 comes back as 0xFA5C), 0x879A (comes back as 0x81E6), a lone LF and a lone CR
// inside lines, NUL and Ctrl-Z, and no line end after the last line.
const string kAwkwardReply = string("#12 Re: ") + "\xED\x40\x87\x9A" + "\r\n" + "first\nhalf\r\n" +
                             "old\rmac\r\n" + "keep me\r\n" + string("nul\0ctrl-z\x1A", 11) +
                             "\r\n" + "no line end";

// A failed conversion counts as a test failure here and gives an empty text, so the calling test
// goes on without reading an empty optional.
string editorTextOf(const string& reply, EditEncoding encoding = EditEncoding::Utf8) {
  auto text = toEditorText(reply, encoding);
  EXPECT_TRUE(text.has_value());
  return text.value_or("");
}

// Changes the first occurrence only. A missing `from` fails the test, since an unchanged text
// would quietly turn the case into one without an edit.
string replaceOnce(string text, const string& from, const string& to) {
  auto at = text.find(from);
  EXPECT_NE(at, string::npos) << from;
  if (at != string::npos) text.replace(at, from.size(), to);
  return text;
}

// A variable that names a known encoding wins over the codeset, in upper or lower case. An empty
// or unknown one is passed over: "LATIN1" with the codeset "EUC-JP" gives EucJpMs. A codeset that
// is neither UTF-8 nor EUC-JP ends in Cp932.
TEST(EditorText, ChoosesTheEncodingFromTheVariableThenTheLocale) {
  struct Case {
    const char* variable;  // nullptr: unset
    const char* codeset;
    EditEncoding chosen;
  };
  const Case cases[] = {
      {nullptr, "UTF-8", EditEncoding::Utf8},
      {nullptr, "utf8", EditEncoding::Utf8},
      {nullptr, "EUC-JP", EditEncoding::EucJpMs},
      {nullptr, "eucJP", EditEncoding::EucJpMs},
      {nullptr, "ANSI_X3.4-1968", EditEncoding::Cp932},
      {nullptr, "ISO-8859-1", EditEncoding::Cp932},
      {nullptr, "SHIFT_JIS", EditEncoding::Cp932},
      {nullptr, "", EditEncoding::Cp932},
      {"CP932", "UTF-8", EditEncoding::Cp932},
      {"cp932", "EUC-JP", EditEncoding::Cp932},
      {"UTF-8", "ANSI_X3.4-1968", EditEncoding::Utf8},
      {"utf-8", "EUC-JP", EditEncoding::Utf8},
      {"EUC-JP-MS", "UTF-8", EditEncoding::EucJpMs},
      {"euc-jp-ms", "UTF-8", EditEncoding::EucJpMs},
      {"", "UTF-8", EditEncoding::Utf8},
      {"LATIN1", "EUC-JP", EditEncoding::EucJpMs},
  };
  for (const Case& c : cases) {
    // An unset variable stays nullopt, because a string_view must not be built from a null
    // pointer.
    std::optional<std::string_view> variable;
    if (c.variable) variable = c.variable;
    EXPECT_EQ(chooseEditEncoding(variable, c.codeset), c.chosen)
        << (c.variable ? c.variable : "(unset)") << " / " << c.codeset;
  }
}

TEST(EditorText, LookAlikesThatInputMethodsTypeBecomeTheCp932SignsOfTheSameShape) {
  struct Case {
    const char* typed;  // the code point an input method gives
    const char* twin;   // the other Unicode form of the same sign
    const char* cp932;
  };
  const Case cases[] = {
      {"\u301C", "\uFF5E", "\x81\x60"},  // wave dash
      {"\u2016", "\u2225", "\x81\x61"},  // double vertical line
      {"\u2212", "\uFF0D", "\x81\x7C"},  // minus sign
      {"\u00A2", "\uFFE0", "\x81\x91"},  // cent
      {"\u00A3", "\uFFE1", "\x81\x92"},  // pound
      {"\u00AC", "\uFFE2", "\x81\xCA"},  // not sign
      {"\u2014", "\u2015", "\x81\x5C"},  // dash
  };
  for (const Case& c : cases) {
    for (const char* form : {c.typed, c.twin}) {
      // The original is empty, so no line can be matched with it and the bytes must come from the
      // conversion itself.
      auto back = fromEditorText(string(form) + "\n", "", EditEncoding::Utf8);
      EXPECT_EQ(back.reply, string(c.cp932) + "\r\n") << c.typed;
    }
    // The editor shows the reply's sign as one of the two forms, and that comes back too.
    string shown = editorTextOf(string(c.cp932) + "\r\n");
    EXPECT_TRUE(shown == string(c.typed) + "\n" || shown == string(c.twin) + "\n") << shown;
    EXPECT_EQ(fromEditorText(shown, "", EditEncoding::Utf8).reply, string(c.cp932) + "\r\n");
  }
}

TEST(EditorText, TheEditorGetsUtf8WithLfLineEnds) {
  string shown = editorTextOf(kAwkwardReply);
  // 0xED40 is shown as U+7E8A and 0x879A as U+2235. A lone CR or LF ends a line like CR LF does,
  // so "old\rmac" becomes two lines, and the last line gains an LF. The length 11 keeps the text
  // after the NUL, where the literal would otherwise end.
  EXPECT_EQ(shown, "#12 Re: \u7E8A\u2235\nfirst\nhalf\nold\nmac\nkeep me\n" +
                       string("nul\0ctrl-z\x1A", 11) + "\nno line end\n");
  // The final LF is added only to a last line that has text: an empty reply stays empty.
  EXPECT_EQ(editorTextOf(""), "");
}

TEST(EditorText, AnEditThatChangesNothingGivesTheOriginalBytes) {
  for (EditEncoding encoding : {EditEncoding::Utf8, EditEncoding::EucJpMs}) {
    string shown = editorTextOf(kAwkwardReply, encoding);
    EXPECT_EQ(fromEditorText(shown, kAwkwardReply, encoding).reply, kAwkwardReply);
  }
  // An editor that saves with CR LF, a byte order mark or without the final line end changes
  // nothing either.
  string shown = editorTextOf(kAwkwardReply);
  string crLf;
  for (char c : shown) crLf += c == '\n' ? string("\r\n") : string(1, c);
  EXPECT_EQ(fromEditorText(crLf, kAwkwardReply, EditEncoding::Utf8).reply, kAwkwardReply);
  EXPECT_EQ(fromEditorText("\xEF\xBB\xBF" + shown, kAwkwardReply, EditEncoding::Utf8).reply,
            kAwkwardReply);
  // Drops the LF that toEditorText put after "no line end".
  shown.pop_back();
  EXPECT_EQ(fromEditorText(shown, kAwkwardReply, EditEncoding::Utf8).reply, kAwkwardReply);
  EXPECT_EQ(fromEditorText("", "", EditEncoding::Utf8).reply, "");
}

// An untouched line keeps its characters and its own line end, while a changed or new line is
// written with CR LF. So "first", which ended in a lone LF, comes back as "1st\r\n" once it is
// edited.
TEST(EditorText, LinesTheUserDidNotTouchKeepTheirBytes) {
  string shown = editorTextOf(kAwkwardReply);
  struct Case {
    const char* what;
    string edited;
    string reply;
  };
  // With a line added after the last, "no line end" also needs a line end of its own, or "added"
  // would run into it: the reply then ends in "no line end\r\nadded\r\n".
  const Case cases[] = {
      {"one line changed", replaceOnce(shown, "keep me\n", "kept \u3042\n"),
       replaceOnce(kAwkwardReply, "keep me\r\n", "kept \x82\xA0\r\n")},
      {"a line inserted", replaceOnce(shown, "keep me\n", "keep me\nnew\n"),
       replaceOnce(kAwkwardReply, "keep me\r\n", "keep me\r\nnew\r\n")},
      {"a line removed", replaceOnce(shown, "keep me\n", ""),
       replaceOnce(kAwkwardReply, "keep me\r\n", "")},
      {"the first line removed", shown.substr(shown.find('\n') + 1),
       kAwkwardReply.substr(kAwkwardReply.find('\n') + 1)},
      {"changes at both ends, the lines between matched",
       "top\n" + shown.substr(0, shown.rfind("no line end")),
       "top\r\n" + kAwkwardReply.substr(0, kAwkwardReply.rfind("no line end"))},
      {"two lines apart changed",
       replaceOnce(replaceOnce(shown, "first\n", "1st\n"), "keep me\n", "kept\n"),
       replaceOnce(replaceOnce(kAwkwardReply, "first\n", "1st\r\n"), "keep me\r\n", "kept\r\n")},
      {"a line added after the last", shown + "added\n", kAwkwardReply + "\r\nadded\r\n"},
      {"the last line changed", replaceOnce(shown, "no line end\n", "now ended\n"),
       replaceOnce(kAwkwardReply, "no line end", "now ended\r\n")},
  };
  for (const Case& c : cases) {
    auto back = fromEditorText(c.edited, kAwkwardReply, EditEncoding::Utf8);
    EXPECT_EQ(back.reply, c.reply) << c.what;
  }
}

TEST(EditorText, ManyScatteredChangesInALargeReplyStillKeepTheUntouchedLines) {
  // Every third line changed: far more changes than the shortest-edit search is allowed, so
  // lines are paired by position; every untouched line still keeps its 0xED40.
  string reply;
  string edited;
  string expected;
  for (int i = 0; i < 6000; ++i) {
    string number = std::to_string(i);
    // The number makes each line unique, so a kept line can match only its own original.
    reply += number + " \xED\x40\r\n";
    if (i % 3 == 0) {
      edited += number + " changed\n";
      expected += number + " changed\r\n";
    } else {
      // U+7E8A is what the editor shows for 0xED40. Converted afresh it would give 0xFA5C, so the
      // expected bytes prove that the line was matched.
      edited += number + " \u7E8A\n";
      expected += number + " \xED\x40\r\n";
    }
  }
  EXPECT_EQ(fromEditorText(edited, reply, EditEncoding::Utf8).reply, expected);
}

TEST(EditorText, ACharacterThatCp932CannotHoldNamesItsLineAndCodePoint) {
  struct Case {
    const char* what;
    string edited;
    EditEncoding encoding;
    int line;
    char32_t codePoint;
  };
  const Case cases[] = {
      {"an emoji", "fine\nkeep me\nsmile \U0001F600 and \u00E9\n", EditEncoding::Utf8, 3,
       U'\U0001F600'},
      {"a letter with an accent", "\u00E9\n", EditEncoding::Utf8, 1, U'\u00E9'},
      {"bytes that are not UTF-8", "ok\nbad \xFF\n", EditEncoding::Utf8, 2, U'\uFFFD'},
      {"an EUC-JP-MS character without a CP932 form", "ok\n\x8F\xAB\xB1\n", EditEncoding::EucJpMs,
       2, U'\u00E9'},
  };
  for (const Case& c : cases) {
    auto back = fromEditorText(c.edited, "fine\r\nkeep me\r\n", c.encoding);
    EXPECT_FALSE(back.reply.has_value()) << c.what;
    EXPECT_EQ(back.badLine, c.line) << c.what;
    EXPECT_EQ(back.badCodePoint, c.codePoint) << c.what;
  }
}

TEST(EditorText, InvalidCp932IsNotConverted) {
  // A lead byte at the end of the text or before CR, the single bytes 0x80 and 0xFF, and a lead
  // byte followed by 0x20, which is no trail byte. One such place refuses the whole reply, even
  // after a good first line.
  for (const string& reply : {string("ok\r\n\x82"), string("\x82\r\n"), string("a\x80z"),
                              string("\xFF"), string("\x82\x20")}) {
    EXPECT_FALSE(toEditorText(reply, EditEncoding::Utf8).has_value());
    EXPECT_FALSE(toEditorText(reply, EditEncoding::EucJpMs).has_value());
  }
}

TEST(EditorText, EucJpMsHoldsTheCircledDigits) {
  string reply = "\x87\x40\x87\x41 \x88\x9F\r\n";  // ①② 亜
  string shown = editorTextOf(reply, EditEncoding::EucJpMs);
  EXPECT_EQ(shown, "\xAD\xA1\xAD\xA2 \xB0\xA1\n");
  EXPECT_EQ(fromEditorText(shown, "", EditEncoding::EucJpMs).reply, reply);
  // The edited digit differs from the original line, so it is converted: 0xADA3 becomes 0x8742.
  EXPECT_EQ(fromEditorText("\xAD\xA3\n", reply, EditEncoding::EucJpMs).reply, "\x87\x42\r\n");
}

// No check, line end change or matching takes place here: the lone lead byte 0x82, refused for the
// other encodings, passes, and "edited\n" keeps its bare LF.
TEST(EditorText, Cp932HandsTheBytesOverUnchanged) {
  EXPECT_EQ(toEditorText(kAwkwardReply, EditEncoding::Cp932), kAwkwardReply);
  EXPECT_EQ(toEditorText("\x82", EditEncoding::Cp932), "\x82");
  EXPECT_EQ(fromEditorText("edited\n", kAwkwardReply, EditEncoding::Cp932).reply, "edited\n");
}

}  // namespace
}  // namespace zentab
