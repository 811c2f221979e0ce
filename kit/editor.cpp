// The screen editor: runs the fields of a menu, moves between them in field
// order and by screen position, and edits the current field's text.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kit/kit_internal.h"
#include "platform/keyboard.h"

namespace kit {
namespace {

// A field bound to no function set behaves as a standard text field. Callers therefore test only
// the single functions for null, not the set.
const FieldFuncs& funcs_of(const Sed* sed, int field) {
  const FieldFuncs* funcs = sed->menu->fields[field].funcs;
  return funcs != nullptr ? *funcs : string_funcs;
}

// Needs a menu with at least one field; callers check field_count first.
Field& current_field(Sed* sed) {
  return sed->menu->fields[sed->current];
}

enum class Direction { kUp, kDown, kLeft, kRight };

// The nearest field in a direction: the smallest step along it, then the
// smallest step across it; the first in field order on a tie. -1 when none.
int nearest_field(const Sed* sed, Direction dir) {
  const Menu* m = sed->menu;
  const Field& from = m->fields[sed->current];
  int best = -1;
  int best_along = 0;
  int best_across = 0;
  for (int i = 0; i < m->field_count; ++i) {
    const Field& f = m->fields[i];
    int along = 0;
    int across = 0;
    switch (dir) {
      case Direction::kUp:
        along = from.row - f.row;
        across = std::abs(f.col - from.col);
        break;
      case Direction::kDown:
        along = f.row - from.row;
        across = std::abs(f.col - from.col);
        break;
      case Direction::kLeft:
        along = from.col - f.col;
        across = std::abs(f.row - from.row);
        break;
      case Direction::kRight:
        along = f.col - from.col;
        across = std::abs(f.row - from.row);
        break;
    }
    // This drops fields on the wrong side and the current field itself, whose step is 0. Distance
    // along the direction outweighs sideways distance: going down from row 2, column 10, a field
    // at row 3, column 40 beats one at row 4, column 10.
    if (along <= 0) continue;
    if (best < 0 || along < best_along || (along == best_along && across < best_across)) {
      best = i;
      best_along = along;
      best_across = across;
    }
  }
  return best;
}

void grid_move(Sed* sed, Direction dir) {
  if (sed->menu->field_count == 0) return;
  int target = nearest_field(sed, dir);
  if (target >= 0) move_to(sed, target, 0);  // at the grid's edge: stay put
}

}  // namespace

// All moves of the field or the editing position end here. The entry and exit functions run only
// when the field really changes while the editor is running, so a move within a field, or one made
// before sed_Go, calls neither.
void move_to(Sed* sed, int field, int pos) {
  Menu* m = sed->menu;
  if (field < 0 || field >= m->field_count) return;
  int old = sed->current;
  bool changes = field != old;
  if (changes && sed->running) {
    const FieldFuncs& leaving = funcs_of(sed, old);
    // The exit function runs while the old field is still current, so a refusal leaves field,
    // position and picture unchanged.
    if (leaving.fexit != nullptr && leaving.fexit(sed) == 0) return;
  }
  sed->current = field;
  // A position beyond the end lands on the last cell: 12 in a field of 8 cells becomes 7. A field
  // without cells to type in gets 0.
  sed->pos = std::clamp(pos, 0, std::max(m->fields[field].edit_count - 1, 0));
  show_current(sed, old);
  if (changes && sed->running) {
    const FieldFuncs& entering = funcs_of(sed, field);
    if (entering.fentry != nullptr) entering.fentry(sed);
  }
}

// The editor only borrows the menu: sed_Close frees the editor alone, and the menu is closed
// separately.
Sed* sed_Open(Menu* menu) {
  Sed* sed = new Sed{};
  sed->menu = menu;
  return sed;
}

void sed_Close(Sed* sed) {
  delete sed;
}

// The current field is not reset, so a sed_GotoField made beforehand chooses where editing starts.
int sed_Go(Sed* sed) {
  Menu* m = sed->menu;
  if (m->field_count == 0) return -1;
  sed->done = false;
  sed->result = 0;
  // Copy-in must come before painting, because the fields are painted from their own text.
  for (int i = 0; i < m->field_count; ++i) {
    const FieldFuncs& funcs = funcs_of(sed, i);
    if (funcs.fcopy_in != nullptr) funcs.fcopy_in(sed, i);
  }
  // Set before painting, since place_cursor does nothing while the editor is not running.
  sed->running = true;
  // Of a painted display only the fields change, so whatever the caller drew
  // since md_Repaint stays; one never painted is painted now, or the edits
  // would not show.
  if (sed->painted) {
    for (int i = 0; i < m->field_count; ++i) paint_field(sed, i);
  } else {
    md_Repaint(sed);
  }
  // The first field is entered by hand because move_to calls the entry function only on a change
  // of field.
  const FieldFuncs& first = funcs_of(sed, sed->current);
  if (first.fentry != nullptr) first.fentry(sed);
  while (!sed->done) {
    place_cursor(sed);
    // Looked up again on each pass, as the last key may have moved to a field with other
    // functions.
    const FieldFuncs& funcs = funcs_of(sed, sed->current);
    if (funcs.fkey != nullptr) {
      funcs.fkey(sed);
    } else {
      string_Key(sed);
    }
  }
  // Cleared before copy-out, so a field move from here on runs no entry or exit functions. The
  // last field's exit function is not called.
  sed->running = false;
  for (int i = 0; i < m->field_count; ++i) {
    const FieldFuncs& funcs = funcs_of(sed, i);
    if (funcs.fcopy_out != nullptr) funcs.fcopy_out(sed, i);
  }
  return sed->result;
}

int sed_GetFieldNo(Sed* sed) {
  return sed->current;
}
int sed_GetFieldCount(Sed* sed) {
  return sed->menu->field_count;
}

void sed_GotoField(Sed* sed, int field) {
  move_to(sed, field, 0);
}

// Only marks the end: the running key function finishes first, and the loop then stops before
// another key is handled.
void sed_SetExit(Sed* sed, int result) {
  sed->done = true;
  sed->result = result;
}

void sed_UpField(Sed* sed) {
  grid_move(sed, Direction::kUp);
}
void sed_DownField(Sed* sed) {
  grid_move(sed, Direction::kDown);
}
void sed_LeftField(Sed* sed) {
  grid_move(sed, Direction::kLeft);
}
void sed_RightField(Sed* sed) {
  grid_move(sed, Direction::kRight);
}

void sed_IncField(Sed* sed) {
  int count = sed->menu->field_count;
  if (count > 0) move_to(sed, (sed->current + 1) % count, 0);
}

// Adding the count first keeps the sum from going negative: with 5 fields, field 0 gives (0 + 5 -
// 1) % 5 = 4.
void sed_DecField(Sed* sed) {
  int count = sed->menu->field_count;
  if (count > 0) move_to(sed, (sed->current + count - 1) % count, 0);
}

void sed_IncChar(Sed* sed) {
  if (sed->menu->field_count == 0) return;
  // In a field without cells to type in this is false at once, so the move goes on to the next
  // field.
  if (sed->pos + 1 < current_field(sed).edit_count) {
    move_to(sed, sed->current, sed->pos + 1);
  } else {
    sed_IncField(sed);
  }
}

void move_back_one(Sed* sed) {
  int count = sed->menu->field_count;
  if (count == 0) return;
  if (sed->pos > 0) {
    move_to(sed, sed->current, sed->pos - 1);
  } else {
    int prev = (sed->current + count - 1) % count;
    // If the previous field has no cells to type in, this passes -1, which move_to raises to 0.
    move_to(sed, prev, sed->menu->fields[prev].edit_count - 1);
  }
}

void sed_PutChar(Sed* sed, uint8_t ch) {
  if (sed->menu->field_count == 0) return;
  Field& f = current_field(sed);
  if (f.edit_count == 0) return;
  if (bios::insert_on())  // the last character falls off the field's end
    std::memmove(f.text + sed->pos + 1, f.text + sed->pos, f.edit_count - sed->pos - 1);
  f.text[sed->pos] = static_cast<char>(ch);
  // Passing the current field as the old one repaints just this field, unless the display has to
  // scroll.
  show_current(sed, sed->current);
}

void delete_at_position(Sed* sed) {
  if (sed->menu->field_count == 0) return;
  Field& f = current_field(sed);
  if (f.edit_count == 0) return;
  std::memmove(f.text + sed->pos, f.text + sed->pos + 1, f.edit_count - sed->pos - 1);
  // The shift leaves the last cell doubled, so it is blanked; the text keeps its fixed length.
  f.text[f.edit_count - 1] = ' ';
  show_current(sed, sed->current);
}

// Text advances only at a '#': the pattern "##:##" with the text "1230" gives "12:30". The result
// lies in the field's own buffer, so the next call for the same field overwrites it.
const char* field_GetMerge(Sed* sed, int field) {
  Menu* m = sed->menu;
  if (field < 0 || field >= m->field_count) return "";
  Field& f = m->fields[field];
  for (int i = 0, k = 0; i < f.width; ++i)
    f.merge[i] = f.pattern[i] == '#' ? f.text[k++] : f.pattern[i];
  f.merge[f.width] = '\0';
  return f.merge;
}

}  // namespace kit
