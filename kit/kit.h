// The screen kit: menus built from templates, a screen editor that runs the
// menu's fields, and the menu's display on the text screen.
//
// A caller builds one screen or dialog in this order:
//   Menu* m = menu_Open(); menu_Printf(m, ...)...; menu_Flush(m);
//   Sed* s = sed_Open(m); md_SetPosition(s, row, col);
//   md_SetColors(s, regular, field, current); [md_SetHeight(s, rows);]
//   md_Repaint(s); [sed_GotoField(s, n);] int r = sed_Go(s);
//   menu_Close(m); sed_Close(s);   // the picture stays on the screen
//
// Templates (menu_Printf):
//   @p[ROW, COL]  put the following text at that cell of the menu (0-based);
//                 the numbers may come from conversions ("@p[%d, 0]").
//   @c[%c]        set the attribute of the following text from an int
//                 argument, or @c[X] with the byte X written literally. It
//                 stays in force for later templates of the same menu.
//   @f[PATTERN]   a field at the current cell: each '#' is a cell the user
//                 types into, other characters are fixed text of the field.
//                 "@f[%s]" takes the pattern from an argument. After the
//                 arguments of its conversions the field takes two more: the
//                 char* buffer it edits (may be null for a field without '#')
//                 and a const FieldFuncs*.
//   Outside directives the printf conversions c d e E f g G o s u x X % take
//   their arguments in order; other characters are placed cell by cell in
//   the current attribute. Text placed before any attribute directive is
//   shown in the editor's regular colour. Cells that no template writes are
//   blank on black. A menu is at most 80 columns wide (cells beyond are
//   dropped) and 50 rows high, a field at most 80 characters, and a menu
//   holds up to 64 fields (later ones are dropped, their arguments taken).
//   A menu of fields alone paints only its fields, over what its caller drew.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

struct Menu;
struct Sed;

// A field-function set, in the kit's order.
struct FieldFuncs {
  void (*fentry)(Sed* sed);                // the field became current; may be null
  int (*fexit)(Sed* sed);                  // leaving the field; 0 refuses; may be null
  void (*fkey)(Sed* sed);                  // reads one key and acts on it
  void (*fcopy_in)(Sed* sed, int field);   // bound buffer -> field text
  void (*fcopy_out)(Sed* sed, int field);  // field text -> bound buffer
};

// The standard text field: ENTER / Up / Down move between fields (wrapping;
// ENTER in the last field ends the editor with its number + 1), Left / Right
// by character crossing into the neighbouring field (wrapping), Home, End,
// Del, Backspace (nothing on a field's first character), Ins, characters 32
// to 126 and 160 to 254 inserted or overwritten per the keyboard's Insert
// state, typing past a field's end moving to the next field (the last to the
// first), PgUp / PgDn as page moves, ESC ending the editor with 0. Field moves
// land on the target's first character (Left on the previous field's last);
// with one field the target is that field itself.
// Copy-in stops the program with "Error in field_SetString:  string too
// short." (exit code 5) when the bound buffer holds fewer characters than the
// field has '#' cells; copy-out writes exactly that many back. A field bound
// to no buffer (null) holds no data.
extern const FieldFuncs string_funcs;

Menu* menu_Open();
void menu_Printf(Menu* menu, const char* templ, ...);
void menu_Flush(Menu* menu);
void menu_Close(Menu* menu);

Sed* sed_Open(Menu* menu);
void sed_Close(Sed* sed);

void md_SetPosition(Sed* sed, int row, int col);
// Regular text colour, colour of the fields that are not current, colour of
// the current field.
void md_SetColors(Sed* sed, uint8_t regular, uint8_t field, uint8_t current);
// Rows of the display; a taller menu scrolls to keep the current field shown.
void md_SetHeight(Sed* sed, int rows);
void md_Repaint(Sed* sed);

// Runs the editor: fills every field from its buffer (copy-in), then calls the
// current field's key function until one of them ends it. Every field is
// copied back into its buffer at the end, ESC included. Returns 0 for ESC,
// the current field's number + 1 for ENTER in the last field, -1 at once for
// a menu without fields, or the result set with sed_SetExit.
int sed_Go(Sed* sed);

// --- for key functions ---
int sed_GetFieldNo(Sed* sed);  // current field, 0-based, in definition order
int sed_GetFieldCount(Sed* sed);
void sed_GotoField(Sed* sed, int field);
void sed_SetExit(Sed* sed, int result);  // end sed_Go with this result
// Grid moves by screen position; they stay put at the grid's edge.
void sed_UpField(Sed* sed);
void sed_DownField(Sed* sed);
void sed_LeftField(Sed* sed);
void sed_RightField(Sed* sed);
// Field order, wrapping around.
void sed_IncField(Sed* sed);
void sed_DecField(Sed* sed);
// Next editing position; past the field's last one, the next field.
void sed_IncChar(Sed* sed);
// Inserts (Insert on) or overwrites (Insert off) at the editing position;
// the position does not move.
void sed_PutChar(Sed* sed, uint8_t ch);
// The standard edit keys (Home, End, Del, Ins, Backspace): true when handled.
bool sed_EditKey(Sed* sed, uint16_t key);
// The page keys (PgUp, PgDn): true when handled.
bool sed_PageKey(Sed* sed, uint16_t key);
// The field's text merged with its fixed characters, NUL-terminated; valid
// until the field changes or the editor closes.
const char* field_GetMerge(Sed* sed, int field);

// The editor over a flushed menu, open while it is in scope: both are closed
// when it ends, also when the editor is left by an exception. The picture
// stays on the screen.
class EditorScope {
 public:
  explicit EditorScope(Menu* menu) : menu_(menu), sed_(sed_Open(menu)) {}
  ~EditorScope() {
    menu_Close(menu_);
    sed_Close(sed_);
  }
  EditorScope(const EditorScope&) = delete;
  EditorScope& operator=(const EditorScope&) = delete;
  Sed* sed() const { return sed_; }

 private:
  Menu* menu_;
  Sed* sed_;
};

}  // namespace kit
