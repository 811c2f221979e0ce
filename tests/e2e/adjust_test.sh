#!/usr/bin/env bash
# A: the speed panel opens with its hint, ignores 0 and letters, takes 7 and
# gives the main screen back as it was; the next Write records speed 7. The
# speed lasts for the run only: without a Paths save the next start has the
# configuration's speed again.
source "$E2E_LIB"

e2e_workdir
e2e_kavor_on_one_program
before=$(e2e_capture)

e2e_keys a
e2e_wait_for "Select the number of bytes used for CRC computation." || e2e_fail "no Adjust hint"
# The panel rises in steps after the hint shows: wait for its last step.
e2e_wait_for "│ 1 │   │ 2 │   │ 3 │   │ 4 │    │5│    │ 6 │" || e2e_fail "speed 5 not selected"
# 0 and x leave the panel up: the 7 after them is still the panel's, which
# the speed byte of the next Write shows.
e2e_keys 0 x 7
e2e_wait_for "To make a selection" || e2e_fail "the panel did not close"
e2e_wait_screen "$before" || e2e_fail "the screen after Adjust differs from the main screen"

e2e_keys w
e2e_wait_for "* End *" 20 || e2e_fail "Write did not end"
[[ $(od -An -tu1 -N1 "$work/CRC.CHK" | tr -d ' ') == 7 ]] || e2e_fail "the Archive's speed byte is not 7"

e2e_keys a
e2e_wait_for "Select the number of bytes" || e2e_fail "no Adjust panel the second time"
e2e_wait_for "│ 6 │    │7│    │ 8 │" || e2e_fail "speed 7 not selected the second time"
e2e_keys Escape
e2e_wait_for "To make a selection" || e2e_fail "ESC did not close the panel"
e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
e2e_tmux kill-session -t "$E2E_SESSION"

e2e_start "$work" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen on the second start"
e2e_keys A
e2e_wait_for "Select the number of bytes" || e2e_fail "no Adjust panel on the second start"
e2e_wait_for "│ 4 │    │5│    │ 6 │" || e2e_fail "the second start does not have speed 5"
e2e_keys Enter
e2e_wait_for "To make a selection" || e2e_fail "ENTER did not close the panel"
e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "the second Quit did not end the program with 0"
echo "PASS"
