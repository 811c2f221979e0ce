#!/usr/bin/env bash
# kavor /f on a terminal and on pipes: a changed program draws the console
# alert, which takes one keystroke without echo (U writes the CRC, anything
# else does nothing) and leaves the terminal as it was; nothing runs by that
# request; the next one runs the program with its arguments on a normal
# terminal. From a pipe one byte answers, and the end of the input is any
# other key. Exit code 0 every time.
source "$E2E_LIB"

# The host's own /COMMAND.COM would be checked first against a record made
# up here.
if [[ -e /COMMAND.COM ]]; then
  echo "SKIP: /COMMAND.COM exists on this machine"
  exit 0
fi

e2e_workdir

# program NAME: notes its arguments and the terminal's state in NAME.ran.
program() {
  cat >"$work/$1" <<SCRIPT
#!/bin/sh
for a in "\$@"; do printf '[%s]' "\$a"; done > "$work/$1.ran"
stty -a > "$work/$1.stty" 2>/dev/null || true
echo "program $1 says hello"
SCRIPT
  chmod 755 "$work/$1"
}
# The Archive at speed 1: the interpreter's record, then one record of CRC 0
# (a changed file) for each program.
archive() {
  printf '\001/COMMAND.COM 0     \n' >"$work/CRC.CHK"
  for name in "$@"; do printf '%s %-6u\n' "$work/$name" 0 >>"$work/CRC.CHK"; done
}
program P.EXE
program D.EXE
program E.EXE
archive P.EXE D.EXE E.EXE

cat >"$work/run.sh" <<SCRIPT
#!/bin/sh
stty -a > "$work/stty-before"
"$BUILD_DIR/kavor" /f P.EXE A 'b c' /x
echo "[exit \$?]"
stty -a > "$work/stty-after"
SCRIPT
chmod 755 "$work/run.sh"

alert_line="Press U to Update crc, D to delete file, any other key to abort."

# --- on a terminal: the alert, answered U ---
e2e_start "$work" "$work/run.sh"
e2e_wait_for "$alert_line" || e2e_fail "no console alert"
e2e_capture | grep -qF "This file has been modified : $work/P.EXE" ||
  e2e_fail "the alert does not name the file"
e2e_capture | grep -qF "To make a selection" && e2e_fail "filter mode drew the main screen"
e2e_keys u
e2e_wait_for "[exit 0]" || e2e_fail "kavor /f did not end with 0 after U"
e2e_capture | grep -qF "New CRC written." || e2e_fail "no 'New CRC written.'"
# The key is not echoed: the alert's line ends with its own text.
e2e_capture | grep -qxF "$alert_line" || e2e_fail "the key was echoed after the alert"
[[ -e "$work/P.EXE.ran" ]] && e2e_fail "the changed program ran on the same request"
cmp -s "$work/stty-before" "$work/stty-after" ||
  e2e_fail "the terminal was left changed: $(diff "$work/stty-before" "$work/stty-after")"
e2e_stop

# --- on a terminal: the next request runs it, on a normal terminal ---
e2e_start "$work" "$work/run.sh"
e2e_wait_for "[exit 0]" || e2e_fail "kavor /f did not end with 0 after the run"
e2e_capture | grep -qF "program P.EXE says hello" || e2e_fail "the program did not run"
[[ $(cat "$work/P.EXE.ran") == '[A][b c][/x]' ]] || e2e_fail "arguments: $(cat "$work/P.EXE.ran")"
grep -qE '(^| )icanon( |$)' "$work/P.EXE.stty" || e2e_fail "the program ran in raw mode"
grep -qE '(^| )echo( |$)' "$work/P.EXE.stty" || e2e_fail "the program ran without echo"
cmp -s "$work/stty-before" "$work/stty-after" || e2e_fail "the terminal was left changed after the run"
e2e_stop

# --- on a terminal: ESC is any other key ---
printf '#!/bin/sh\n"%s/kavor" /f E.EXE\necho "[exit $?]"\n' "$BUILD_DIR" >"$work/esc.sh"
chmod 755 "$work/esc.sh"
before=$(cat "$work/CRC.CHK")
e2e_start "$work" "$work/esc.sh"
e2e_wait_for "$alert_line" || e2e_fail "no console alert for E.EXE"
e2e_keys Escape
e2e_wait_for "[exit 0]" || e2e_fail "ESC did not end the request"
[[ $(cat "$work/CRC.CHK") == "$before" ]] || e2e_fail "ESC changed the Archive"
[[ -e "$work/E.EXE" && ! -e "$work/E.EXE.ran" ]] || e2e_fail "ESC deleted or ran the program"
e2e_stop

# --- from pipes: one byte answers; the end of the input is any other key ---
out=$(cd "$work" && printf 'dx' | "$BUILD_DIR/kavor" /f D.EXE) || e2e_fail "kavor /f ended with $?"
[[ $out == *"$alert_line"$'\nFile deleted.' ]] || e2e_fail "D from a pipe said: $out"
[[ -e "$work/D.EXE" ]] && e2e_fail "D from a pipe left the program"
out=$(cd "$work" && "$BUILD_DIR/kavor" /f E.EXE </dev/null) || e2e_fail "kavor /f ended with $?"
[[ $out == *"$alert_line" ]] || e2e_fail "the end of the input said: $out"
[[ $(cat "$work/CRC.CHK") == "$before" && -e "$work/E.EXE" ]] ||
  e2e_fail "the end of the input changed something"
[[ -e "$work/E.EXE.ran" || -e "$work/D.EXE.ran" ]] && e2e_fail "a changed program ran"
echo "PASS"
