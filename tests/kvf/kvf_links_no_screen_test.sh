#!/usr/bin/env bash
# kvf links nothing of the screens, the screen kit or the terminal renderer:
# none of their symbols is in the linked file.
set -euo pipefail
kvf=$1
[[ -x "$kvf" ]] || { echo "FAIL: no kvf at $kvf"; exit 1; }
symbols=$(nm -C "$kvf")
# The kit (menus, editor, displays), the shell's screens and message window,
# the dialogs and operations, and the full-screen terminal.
forbidden='menu_Printf|menu_Flush|sed_Go|sed_Close|md_Repaint|field_GetMerge|main_Draw|panel_Button|msg_Print|msg_Clear|hint_Show|screen_PutRun|cursor_Toggle|handle_alert|enter_program_name|terminal::Renderer|terminal::make_terminal_backend|terminal::style_change'
if found=$(grep -E "$forbidden" <<<"$symbols"); then
  echo "FAIL: kvf links screen code:"
  echo "$found"
  exit 1
fi
# And it is the filter: its own entry and the console filter are there.
grep -q 'kvf_main' <<<"$symbols" || { echo "FAIL: no kvf_main in $kvf"; exit 1; }
grep -q 'filter_check' <<<"$symbols" || { echo "FAIL: no filter_check in $kvf"; exit 1; }
echo PASS
