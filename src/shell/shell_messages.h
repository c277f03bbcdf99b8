// Every message the interpreter writes, worded as DOS words them, in one list. A message about
// one word (a name, an argument) is "TEXT - WORD".
#pragma once

#include <string_view>

#include "base/bytes.h"

namespace zentab::shell_text {

inline constexpr std::string_view kSyntaxError = "Syntax error";
inline constexpr std::string_view kBadCommand = "Bad command or file name";
inline constexpr std::string_view kNotAProgram = "Not a program (a data file)";
inline constexpr std::string_view kCannotRun = "Cannot run";
inline constexpr std::string_view kParameterMissing = "Required parameter missing";
inline constexpr std::string_view kTooManyParameters = "Too many parameters";
inline constexpr std::string_view kInvalidParameter = "Invalid parameter";
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kInvalidFileName = "Invalid file name";
inline constexpr std::string_view kDuplicateFileName = "Duplicate file name";
inline constexpr std::string_view kCopiedOntoItself = "File cannot be copied onto itself";
inline constexpr std::string_view kSeveralOntoOne = "Cannot copy several files onto one file";
inline constexpr std::string_view kFilesCopied = "file(s) copied";
// DIR writes its errors into the listing, where the blank at byte 10 keeps them from being
// read as a file's line.
inline constexpr std::string_view kDirNotFound = " File not found";
inline constexpr std::string_view kDirError = "DIR error";

// "TEXT - WORD".
inline Bytes about(std::string_view text, std::string_view word) {
  Bytes message(text);
  message += " - ";
  message += word;
  return message;
}

}  // namespace zentab::shell_text
