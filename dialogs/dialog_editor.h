// Running a finished dialog menu with the screen kit's editor.
#pragma once

#include "kit/kit.h"
#include "shell/attributes.h"
#include "shell/screen.h"

// Flushes the menu, places its display at the screen cell, runs the editor
// with the cursor shown, and frees the menu and the editor (also when the
// editor is left by an exception); the picture stays on the screen. Returns
// the editor's result.
inline int run_dialog(kit::Menu* menu, int row, int col) {
  kit::menu_Flush(menu);
  const kit::EditorScope editor(menu);
  kit::Sed* sed = editor.sed();
  kit::md_SetPosition(sed, row, col);
  kit::md_SetColors(sed, attr(ATTR_FRAME), attr(ATTR_FRAME), attr(ATTR_FIELD));
  kit::md_Repaint(sed);
  cursor_Toggle();
  const int result = kit::sed_Go(sed);
  cursor_Toggle();
  return result;
}
