#!/usr/bin/env bash
# Lock with a directory typed with a final backslash locks its matching
# files and those of its subdirectories, not the others; Unlock of the same
# directory releases them.
source "$E2E_LIB"

e2e_workdir
mkdir -p "$work/T/SUB"
printf 'a' >"$work/T/A.EXE"
printf 'b' >"$work/T/SUB/B.COM"
printf 'r' >"$work/T/README.TXT"

writable() { ((8#$(stat -c %a "$1") & 0222)); }

e2e_start "$work" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen"

dos_dir="C:${work//\//\\}\\T\\"
e2e_keys l
e2e_wait_for "File or Dir. :" || e2e_fail "no File or Dir. box"
e2e_keys -l "$dos_dir"
e2e_keys Enter
e2e_wait_for "* End *" || e2e_fail "Lock did not end"
e2e_capture | grep -qF -- '- Locked -: ' || e2e_fail "no Locked report line"
writable "$work/T/A.EXE" && e2e_fail "A.EXE was not locked"
writable "$work/T/SUB/B.COM" && e2e_fail "SUB/B.COM was not locked"
writable "$work/T/README.TXT" || e2e_fail "README.TXT was locked"

e2e_keys u
e2e_wait_for "File or Dir. :" || e2e_fail "no File or Dir. box for Unlock"
e2e_keys Enter  # the box shows the last name typed
e2e_wait_for "- UnLocked -: " || e2e_fail "no UnLocked report line"
e2e_wait_for "* End *" || e2e_fail "Unlock did not end"
writable "$work/T/A.EXE" || e2e_fail "A.EXE was not unlocked"
writable "$work/T/SUB/B.COM" || e2e_fail "SUB/B.COM was not unlocked"

e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
echo "PASS"
