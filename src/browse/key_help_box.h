// The help box: a screen's keys listed over its text area until any key is pressed.
#pragma once

#include <vector>

#include "browse/key_table.h"
#include "console/console.h"

namespace zentab {

// The widest texts a help line may have, in bytes (columns).
inline constexpr std::size_t kHelpKeysWidth = 22;
inline constexpr std::size_t kHelpMeaningWidth = 42;

// Where a deleted reply goes and how it comes back, under the keys of both screens.
inline constexpr const char* kTrashNote =
    "削除したファイルはゴミ箱へ（U で戻す・空にするには trash-empty）";

// Shows the box, waits for one key or click (the clock running; the wheel does not close it)
// and puts the screen back as it was. The key only closes the box; it is given back for
// lastKey. A note (if any) stands below the keys.
InputEvent showKeyHelp(Console& console, const char* title, const std::vector<KeyHelp>& lines,
                       const char* note = nullptr);

}  // namespace zentab
