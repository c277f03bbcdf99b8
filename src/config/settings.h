// What the configuration and the environment give the program.
#pragma once

#include <array>

#include "base/bytes.h"

namespace zentab {

struct Settings {
  Bytes tmpDir;  // TMP, a bare prefix joined straight to file names
  Bytes title;
  Bytes fepOnCommand;
  Bytes fepOffCommand;
  Bytes upDir;  // without its trailing "\"
  Bytes upExt;
  Bytes padDir;  // without its trailing "\"
  Bytes padName;
  Bytes copyCommand;
  Bytes editorCommand;
  // The encoding the editor gets the working copy in ("CP932", "UTF-8", "EUC-JP-MS"), chosen
  // once at start-up from ZENTAB_EDIT_ENCODING and the locale.
  Bytes editEncoding = "CP932";
};

struct BoardItem {
  Bytes itemCode;  // at most 3 bytes
  Bytes subBoard;
};

struct MenuBlock {
  Bytes boardName;
  std::array<BoardItem, 9> items;
};

struct BoardTable {
  std::array<MenuBlock, 9> blocks;
};

}  // namespace zentab
