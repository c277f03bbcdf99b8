/*
 * Pairs an error number with the place it happened, and turns the number into the CP932 text that
 * the error report prints.
 */
#include "base/failure.h"

#include <string>

#include "base/sjis.h"

namespace zentab {

// The base class gets plain ASCII, such as ERR=53, so what() is readable without knowing CP932.
Failure::Failure(int number, Bytes where)
    : std::runtime_error("ERR=" + std::to_string(number)),
      number_(number),
      where_(std::move(where)) {}

Bytes Failure::message() const {
  return errorMessage(number_);
}

Bytes errorMessage(int number) {
  // A number without a case keeps this text but still shows itself: 99 gives the device message
  // with (ERR=99).
  const char* text = "I/O デバイス に異常があります";
  switch (number) {
    case err::kFileNotFound:
      text = "ファイルが見つかりません";
      break;
    case err::kPathNotFound:
      text = "パス名が見つかりません";
      break;
    case err::kAccessDenied:
      text = "パス名が不適切です";
      break;
    case err::kWriteProtected:
      text = "ファイル･ディスクが書き込み禁止です";
      break;
    case err::kBadFileName:
      text = "ファイル名が不適切です";
      break;
    case err::kPastEnd:
      text = "ファイルの終わりに達しました";
      break;
    case err::kDiskFull:
      text = "ディスクに書き込むスペースがありません";
      break;
    case err::kDiskNotReady:
      text = "ディスクが準備されていません";
      break;
    case err::kBadMedium:
      text = "ディスクが異常です";
      break;
    case err::kDeviceError:
      text = "I/O デバイス に異常があります";
      break;
    case err::kOutOfMemory:
      text = "メモリが足りません";
      break;
    case err::kBadArgument:
      text = "引数が許される範囲ではありません";
      break;
    case err::kTextSpace:
      text = "文字領域が足りません";
      break;
    default:
      break;
  }
  // sjis throws std::logic_error for a character CP932 lacks, so a new text must use only
  // characters that it has.
  return sjis(text) + "(ERR=" + std::to_string(number) + ")";
}

}  // namespace zentab
