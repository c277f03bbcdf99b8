// Where the screens put things on the 80x25 text screen, and in which colours.
//
//   rows 1-3    the header: the title, the date and the clock in a frame (the clock on row 2)
//   rows 4-24   the text area: the list's twenty entries or a page of a reply from row 4, what
//               a command says, and the yes/no question on row 24
//   row 25      the status line, and the search's prompt and notice
#pragma once

namespace zentab {

inline constexpr int kHeaderRow = 2;
inline constexpr int kTextTop = 4;
inline constexpr int kTextBottom = 24;
inline constexpr int kQuestionRow = 24;
inline constexpr int kStatusRow = 25;

// The list and the viewer show twenty entries or lines a page, from kTextTop.
inline constexpr int kEntriesPerPage = 20;

// The text colours by the machine's numbers: 0-7 black, blue, green, cyan, red, magenta,
// yellow, white; kReverse added shows the colour in reverse video.
namespace palette {
inline constexpr int kGreen = 2;
inline constexpr int kMagenta = 5;
inline constexpr int kYellow = 6;
inline constexpr int kWhite = 7;
inline constexpr int kReverse = 8;

// What each is for.
inline constexpr int kText = kWhite;     // a reply's text, what a command says
inline constexpr int kChrome = kYellow;  // the header, the list, the questions, row 25
inline constexpr int kCount = kGreen;    // the status line's count and entry
inline constexpr int kFrame = kMagenta;  // the help box's frame
// The header's frame is drawn on the graphics plane, whose colour 2 is red.
inline constexpr int kHeaderFrameGraphics = 2;
}  // namespace palette

}  // namespace zentab
