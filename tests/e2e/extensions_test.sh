#!/usr/bin/env bash
# E: the grid shows the table; COM overwritten with "txt" in lower case, ESC:
# the main screen is whole again and the next Write takes the .TXT file and
# no longer the .COM one.
source "$E2E_LIB"

e2e_workdir
tree="$work/t"
mkdir -p "$tree"
printf 'com' >"$tree/A.COM"
printf 'exe' >"$tree/B.EXE"
printf 'txt' >"$tree/C.TXT"
printf '%-40s%-40s\x05%-75s' "$tree" "CRC.CHK" "EXECOM" >"$work/kavor.cfg"

e2e_start "$work" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen"
before=$(e2e_capture)

e2e_keys e
e2e_wait_for "Enter files extensions" || e2e_fail "no extensions editor"
e2e_wait_for "Use the arrow keys to move, ESC to exit; wildcards allowed." || e2e_fail "no Ext. hint"
e2e_wait_for "│EXE││COM││   │" || e2e_fail "the table is not shown"
e2e_keys Right
e2e_keys -l txt
e2e_wait_for "│EXE││txt││   │" || e2e_fail "the typed pattern is not shown"
e2e_keys Escape
e2e_wait_for "To make a selection" || e2e_fail "ESC did not end the editor"
e2e_wait_screen "$before" || e2e_fail "the screen after the editor differs from the main screen"

e2e_keys w
e2e_wait_for "* End *" 20 || e2e_fail "Write did not end"
grep -qF "$tree/B.EXE " "$work/CRC.CHK" || e2e_fail "B.EXE not recorded"
grep -qF "$tree/C.TXT " "$work/CRC.CHK" || e2e_fail "C.TXT not recorded"
grep -qF "A.COM" "$work/CRC.CHK" && e2e_fail "A.COM recorded although COM left the table"
e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
echo "PASS"
