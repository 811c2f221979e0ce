// The kit's own records: a menu is a grid of template cells plus its fields,
// an editor (Sed) is the display and the editing state over one menu. Both
// are single fixed-size allocations, so a dialog allocates nothing else.
#pragma once

#include <cstdint>

#include "kit/kit.h"

namespace kit {

constexpr int kMenuRows = 50;   // rows a menu can hold; cells below are dropped
constexpr int kMenuCols = 80;   // a menu is at most 80 columns wide
constexpr int kFieldMax = 80;   // a field is at most 80 characters
constexpr int kMaxFields = 64;  // fields beyond this are dropped (their arguments are still taken)

enum class CellKind : uint8_t {
  kUnwritten,  // shown blank on black
  kRegular,    // written before any attribute directive: the editor's regular colour
  kAttr,       // written with an attribute of its own
};

struct MenuCell {
  uint8_t ch = ' ';
  uint8_t attr = 0;
  CellKind kind = CellKind::kUnwritten;
};

struct Field {
  int row = 0;
  int col = 0;
  int width = 0;                     // cells of the pattern, fixed characters included
  char pattern[kFieldMax + 1] = {};  // '#' marks a cell the user types into
  int edit_count = 0;                // number of '#' cells
  int edit_cell[kFieldMax] = {};     // pattern index of each '#' cell
  char text[kFieldMax + 1] = {};     // the typed characters, edit_count of them
  char merge[kFieldMax + 1] = {};    // field_GetMerge's result
  char* buffer = nullptr;
  const FieldFuncs* funcs = nullptr;
};

struct Menu {
  MenuCell cells[kMenuRows][kMenuCols];
  Field fields[kMaxFields];
  int field_count = 0;
  int rows = 0;  // extent of everything written, fields included
  int cols = 0;
  bool has_text = false;  // any template text outside fields
  // Template state that carries over from one template to the next.
  int cur_row = 0;
  int cur_col = 0;
  int attr = -1;  // -1: no attribute directive yet
};

struct Sed {
  Menu* menu = nullptr;
  int row = 0;  // screen cell of the display's top-left corner
  int col = 0;
  int height = -1;  // rows shown; -1 shows the whole menu
  int top = 0;      // first menu row shown
  uint8_t regular = 0x07;
  uint8_t field_attr = 0x07;
  uint8_t current_attr = 0x70;
  int current = 0;
  int pos = 0;  // editing position inside the current field
  bool painted = false;
  bool running = false;
  bool done = false;
  int result = 0;
};

// display.cpp
int display_rows(const Sed* sed);
void paint_field(Sed* sed, int field);
// Scrolls so the current field is shown, repaints what changed, and puts the
// hardware cursor at the editing position while the editor runs.
void show_current(Sed* sed, int old_field);
void place_cursor(const Sed* sed);

// editor.cpp: every move between fields goes through here (fexit / fentry).
void move_to(Sed* sed, int field, int pos);
// Previous editing position; before the field's first one, the last
// character of the previous field (the first field's previous is the last).
void move_back_one(Sed* sed);
// Pulls the rest of the current field one place left over the editing
// position; the last cell becomes a blank.
void delete_at_position(Sed* sed);

// string_field.cpp: the standard text field's key function.
void string_Key(Sed* sed);

}  // namespace kit
