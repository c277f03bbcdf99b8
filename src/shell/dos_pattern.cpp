/*
 * Compares names with wildcard patterns and builds new names from them, treating base and
 * extension separately. Matching lays pattern and name out as blank-padded fields of fixed width
 * and compares them byte by byte, whatever their ASCII case. Renaming pads nothing: it walks the
 * pattern and takes source bytes from the same offset.
 */
#include "shell/dos_pattern.h"

#include "dosfs/dos_name.h"
#include "dosfs/dos_path_parts.h"

namespace zentab {

DosName splitDosName(std::string_view name) {
  // A period is never a byte of a double-byte character, so a plain search is safe.
  auto period = name.rfind('.');
  if (period == std::string_view::npos) return {Bytes(name), {}};
  return {Bytes(name.substr(0, period)), Bytes(name.substr(period + 1))};
}

namespace {

// The field as DOS holds it: padded with blanks, "*" turned into "?" up to the end.
bool fillField(std::string_view field, size_t width, Bytes& filled) {
  filled.assign(width, ' ');
  size_t at = 0;
  while (at < field.size()) {
    size_t length = characterLength(field, at);
    if (length == 1 && field[at] == '*') {
      for (size_t rest = at; rest < width; ++rest) filled[rest] = '?';
      return true;
    }
    if (at + length > width) return false;
    filled.replace(at, length, field.substr(at, length));
    at += length;
  }
  return true;
}

bool fieldMatches(std::string_view pattern, std::string_view name, size_t width) {
  Bytes wanted;
  Bytes have;
  if (name.size() > width || !fillField(upperAscii(pattern), width, wanted)) return false;
  fillField(upperAscii(name), width, have);
  for (size_t at = 0; at < width; ++at) {
    // A "?" also accepts the padding blank, so "AB?" matches "AB" as well as "ABC".
    if (wanted[at] != '?' && wanted[at] != have[at]) return false;
  }
  return true;
}

Bytes renameField(std::string_view source, std::string_view pattern) {
  Bytes result;
  size_t at = 0;
  while (at < pattern.size()) {
    size_t length = characterLength(pattern, at);
    char byte = pattern[at];
    if (length == 1 && byte == '*') {
      // The offset counts in both strings: source "ABC" with pattern "X*" gives "X" and then "BC".
      if (at < source.size()) result += source.substr(at);
      break;
    }
    if (length == 1 && byte == '?') {
      if (at < source.size()) result += source[at];
    } else {
      result += pattern.substr(at, length);
    }
    at += length;
  }
  return result;
}

}  // namespace

bool matchesPattern(std::string_view pattern, const DosName& name) {
  DosName wanted = splitDosName(pattern);
  // A pattern without a period has an all-blank extension, so "*" matches "ABC" but not "ABC.TXT".
  return fieldMatches(wanted.base, name.base, 8) &&
         fieldMatches(wanted.extension, name.extension, 3);
}

Bytes renameTarget(const DosName& source, std::string_view pattern) {
  DosName target = splitDosName(pattern);
  Bytes base = renameField(source.base, target.base);
  Bytes extension = renameField(source.extension, target.extension);
  // ABC.TXT with "*.BAK" becomes ABC.BAK; with plain "*" it becomes ABC, losing its extension.
  return extension.empty() ? base : base + "." + extension;
}

}  // namespace zentab
