// The extensions editor: 24 three-character fields in a grid of small boxes
// drawn in place of the message window.
#pragma once

#include <cstdint>

namespace kit {
struct Sed;
}

// Called with the Ext. button pressed and its hint shown; edits the
// extension table in place, closes it up and repaints the main screen.
void run_extensions_editor();
// The grid menu: built, run by the kit's editor and closed.
void edit_extension_fields();
// The key function of every field of the grid: one keystroke per call.
void extension_key(kit::Sed* sed);
// ESC, ENTER and the arrows of the grid: 1 when handled.
int grid_special_key(kit::Sed* sed, uint16_t key);
// Moves the patterns in use to one unbroken run from the first entry.
void close_up_extensions();
