/*
 * Keeps a screen in two forms, bytes and trimmed UTF-8, and builds matchers that test one or the
 * other. Both ways of making a ScreenText go through addRow, so the two vectors stay in step and
 * one index serves both. Matchers capture their arguments by value and can outlive the caller's.
 */
#include "support/screen_text.h"

#include <cstdio>
#include <sstream>

#include "base/sjis.h"

namespace zentab::test {

std::string utf8Of(const Bytes& cp932) {
  return cp932ToUtf8(cp932).value_or("<not CP932>");
}

ScreenText::ScreenText(const ScreenModel& screen) {
  for (int row = 1; row <= ScreenModel::kRows; ++row) addRow(screen.rowText(row));
}

ScreenText ScreenText::fromBytes(std::string_view allBytes) {
  ScreenText screen;
  for (int row = 0; row < ScreenModel::kRows; ++row) {
    // Index 1 starts at byte 80. Given 100 bytes, the first row gets 80, the second 20 and the
    // rest are empty; the size test is needed because substr throws when it starts past the end.
    const std::size_t at = static_cast<std::size_t>(row) * ScreenModel::kColumns;
    screen.addRow(Bytes(at < allBytes.size() ? allBytes.substr(at, ScreenModel::kColumns) : ""));
  }
  return screen;
}

void ScreenText::addRow(Bytes bytes) {
  // Decoded before the bytes are moved away below.
  std::string text = utf8Of(bytes);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  bytes_.push_back(std::move(bytes));
  rows_.push_back(std::move(text));
}

Bytes ScreenText::allBytes() const {
  Bytes all;
  for (const Bytes& row : bytes_) all += row;
  return all;
}

const std::string& ScreenText::row(int row) const {
  // Rows count from 1. Row 0 wraps to a huge index, so at() throws instead of reading out of
  // bounds.
  return rows_.at(static_cast<std::size_t>(row - 1));
}

const Bytes& ScreenText::bytes(int row) const {
  return bytes_.at(static_cast<std::size_t>(row - 1));
}

int ScreenText::rowWith(std::string_view utf8, int first, int last) const {
  // An empty range (`first` above `last`) gives 0, the same as not found.
  for (int row = first; row <= last; ++row) {
    if (this->row(row).find(utf8) != std::string::npos) return row;
  }
  return 0;
}

int ScreenText::rowsWith(std::string_view utf8) const {
  int rows = 0;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    // A row counts once, however often it holds the text.
    rows += this->row(row).find(utf8) != std::string::npos ? 1 : 0;
  }
  return rows;
}

void PrintTo(const ScreenText& screen, std::ostream* out) {
  *out << "the screen:\n";
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    char number[8];
    std::snprintf(number, sizeof number, "%2d|", row);
    *out << number << screen.row(row) << "\n";
  }
}

namespace {

std::string inQuotes(const std::string& text) {
  return "\"" + text + "\"";
}

std::string rows(int first, int last) {
  return first == last ? "row " + std::to_string(first)
                       : "rows " + std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

ScreenMatcher Shows(std::string utf8) {
  return ShowsInRows(1, ScreenModel::kRows, std::move(utf8));
}

ScreenMatcher ShowsInRows(int first, int last, std::string utf8) {
  return {"shows " + inQuotes(utf8) + " on " + rows(first, last),
          [=](const ScreenText& screen) { return screen.rowWith(utf8, first, last) != 0; }};
}

ScreenMatcher ShowsOnRow(int row, std::string utf8) {
  return ShowsInRows(row, row, std::move(utf8));
}

ScreenMatcher ShowsWrapped(std::string utf8) {
  return {"shows " + inQuotes(utf8) + ", wrapped or not", [=](const ScreenText& screen) {
            std::string all;
            // Right blanks are already gone, so a blank at a row's end vanishes: "AB " followed by
            // "CD" is searched as "ABCD".
            for (int row = 1; row <= ScreenModel::kRows; ++row) all += screen.row(row);
            return all.find(utf8) != std::string::npos;
          }};
}

ScreenMatcher RowStartsWith(int row, std::string utf8) {
  return {rows(row, row) + " begins with " + inQuotes(utf8), [=](const ScreenText& screen) {
            // The range test comes first so that a bad row number is a mismatch, not an exception;
            // rfind from 0 tries only the row's start.
            return row >= 1 && row <= ScreenModel::kRows && screen.row(row).rfind(utf8, 0) == 0;
          }};
}

ScreenMatcher RowIs(int row, std::string utf8) {
  return {rows(row, row) + " is " + inQuotes(utf8), [=](const ScreenText& screen) {
            return row >= 1 && row <= ScreenModel::kRows && screen.row(row) == utf8;
          }};
}

ScreenMatcher ShowsOnRows(int count, std::string utf8) {
  return {"shows " + inQuotes(utf8) + " on exactly " + std::to_string(count) + " rows",
          [=](const ScreenText& screen) { return screen.rowsWith(utf8) == count; }};
}

ScreenMatcher BlankRows(int first, int last) {
  return {rows(first, last) + " blank", [=](const ScreenText& screen) {
            for (int row = first; row <= last; ++row) {
              // An empty row passes, but a full-width space counts as content because bytes are
              // compared.
              if (screen.bytes(row).find_first_not_of(' ') != Bytes::npos) return false;
            }
            return true;
          }};
}

ScreenMatcher SameRowsAs(const ScreenText& other, int first, int last) {
  std::ostringstream shown;
  PrintTo(other, &shown);
  return {rows(first, last) + " as on " + shown.str(), [=](const ScreenText& screen) {
            for (int row = first; row <= last; ++row) {
              // Bytes are compared because undecodable rows would all read as the same marker
              // text.
              if (screen.bytes(row) != other.bytes(row)) return false;
            }
            return true;
          }};
}

}  // namespace zentab::test
