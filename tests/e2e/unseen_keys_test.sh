#!/usr/bin/env bash
# Keys that would act unseen: Alt with a digit (ESC and the digit in one
# write) changes nothing in Adjust and leaves its panel up; at 70 x 20 only
# the terminal-too-small notice shows and W writes no Archive; at 80 x 25
# again the main screen is back as it was and W works.
source "$E2E_LIB"

e2e_workdir
e2e_kavor_on_one_program
main=$(e2e_capture)

# --- Alt+1 and Alt+Enter in Adjust: the panel stays up for the 7 behind
# them (as ESC or ENTER they would close it at speed 5) ---
e2e_keys a
e2e_wait_for "│ 1 │   │ 2 │   │ 3 │   │ 4 │    │5│    │ 6 │" || e2e_fail "no Adjust panel"
e2e_keys M-1
e2e_keys M-Enter
e2e_keys 7
e2e_wait_screen "$main" || e2e_fail "the Adjust panel did not close after 7"
e2e_keys a
e2e_wait_for "│ 6 │    │7│    │ 8 │" || e2e_fail "Alt+1 or Alt+Enter acted: speed 7 not taken"
e2e_keys Escape
e2e_wait_screen "$main" || e2e_fail "ESC did not close the Adjust panel"

# --- at 70 x 20 no key acts ---
e2e_tmux resize-window -t "$E2E_SESSION" -x 70 -y 20
e2e_wait_for "this one is 70 x 20." || e2e_fail "no notice at 70 x 20"
e2e_keys w
sleep 0.5  # nothing on the screen tells that the key was read
[[ -e "$work/CRC.CHK" ]] && e2e_fail "W wrote the Archive while the notice showed"
e2e_capture | grep -qF "this one is 70 x 20." || e2e_fail "the notice went away"

# --- at 80 x 25 again: the main screen as it was, and W works ---
e2e_tmux resize-window -t "$E2E_SESSION" -x 80 -y 25
e2e_wait_screen "$main" || e2e_fail "the main screen did not come back as it was"
[[ -e "$work/CRC.CHK" ]] && e2e_fail "the key typed while the notice showed acted later"
e2e_keys w
e2e_wait_for "* End *" 20 || e2e_fail "Write did not end at 80 x 25"
grep -aqF "A.COM" "$work/CRC.CHK" || e2e_fail "Write wrote no record at 80 x 25"
[[ $(od -An -tu1 -N1 "$work/CRC.CHK" | tr -d ' ') == 7 ]] || e2e_fail "the Archive's speed is not 7"

e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
echo "PASS"
