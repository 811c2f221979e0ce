#!/usr/bin/env bash
# H opens help on its general page; a button's letter shows that button's
# page (Q shows the Quit page and does not quit); ESC gives the window back
# empty, and the screen is the main screen again.
source "$E2E_LIB"

e2e_workdir

e2e_start "$work" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen"
before=$(e2e_capture)

# Row n of the screen (0-based).
row() { e2e_capture | sed -n "$(($1 + 1))p"; }

e2e_keys h
e2e_wait_for "Push ESC to exit the help system" || e2e_fail "no help hint"
e2e_wait_for "Push ESCAPE to exit help." || e2e_fail "no general page"
row 10 | grep -qF "│         - KAVOR Help System -          │" || e2e_fail "general title not on row 10"

e2e_keys w
e2e_wait_for "use the Exts button." || e2e_fail "no Write page"
row 9 | grep -qF "│            - Write button -            │" || e2e_fail "Write title not on row 9"
row 10 | grep -qF "│ •Writes the CRC for all the files of   │" || e2e_fail "Write page's first line"

e2e_keys q
e2e_wait_for "Exits KAVOR." || e2e_fail "no Quit page"
row 10 | grep -qF -- "- Quit button -" || e2e_fail "Quit title not on row 10"

e2e_keys L
e2e_wait_for "followed by a reverse slash (\\)." || e2e_fail "no Lock page"

e2e_keys Escape
e2e_wait_for "To make a selection" || e2e_fail "ESC did not leave help"
e2e_wait_screen "$before" || e2e_fail "the screen after help differs from the main screen"
e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
echo "PASS"
