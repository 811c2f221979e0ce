#!/usr/bin/env bash
# Filter: W writes the Archive; F with a changed program shows the ALERT box
# and runs nothing; F with a clean one gives the terminal back, runs it with
# its arguments and ends KAVOR with exit code 0.
source "$E2E_LIB"

e2e_workdir
mkdir -p "$work/T"
# Each program notes its arguments and the terminal's state while it runs.
for name in A B; do
  cat >"$work/T/$name.COM" <<SCRIPT
#!/bin/sh
for a in "\$@"; do printf '[%s]' "\$a"; done > "$work/ran-$name"
stty -a > "$work/stty-$name"
echo "program $name says hello"
SCRIPT
  chmod 755 "$work/T/$name.COM"
done

# kavor.cfg: Source Path, Archive name, speed 1, then the extension table.
printf '%-40s%-40s\x01%-75s' "$work/T" "CRC.CHK" "COM" >"$work/kavor.cfg"
chmod a-w "$work/kavor.cfg"

e2e_start "$work" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen"
e2e_keys w
e2e_wait_for "* End *" || e2e_fail "Write did not end"

dos_tree="${work//\//\\}\\T"
echo '# changed' >>"$work/T/A.COM"
e2e_keys f
e2e_wait_for "Program Name :" || e2e_fail "no Program Name box"
e2e_keys -l "$dos_tree\\A.COM X"
e2e_keys Enter
e2e_wait_for "A L E R T" || e2e_fail "no ALERT box for the changed program"
e2e_capture | grep -qF "This file has been modified" || e2e_fail "not the modified variant"
e2e_keys c
for ((i = 0; i < 100; i++)); do
  e2e_capture | grep -qF "A L E R T" || break
  sleep 0.05
done
e2e_capture | grep -qF "A L E R T" && e2e_fail "the ALERT box did not close"
e2e_wait_for "To make a selection" || e2e_fail "not back on the main screen"
[[ -e "$work/ran-A" ]] && e2e_fail "the changed program ran"

# The box keeps the last name: clear it, then type the clean program with
# arguments that hold the shell's syntax.
e2e_keys f
e2e_wait_for "Program Name :" || e2e_fail "no Program Name box the second time"
for ((i = 0; i < 40; i++)); do e2e_keys Delete; done
e2e_keys -l "$dos_tree\\B.COM 1 \$HOME ;x /y"
e2e_keys Enter
e2e_wait_for "[exit 0]" || e2e_fail "KAVOR did not end with 0 after the program"
e2e_capture | grep -qF "program B says hello" || e2e_fail "the program's output is not on the terminal"
# It writes on a line of its own, not after the start-up's last message.
e2e_capture | grep -qx "program B says hello" || e2e_fail "the program's output shares a line"
e2e_capture | grep -qF "To make a selection" && e2e_fail "the main screen was not left"
[[ $(cat "$work/ran-B") == '[1][$HOME][;x][/y]' ]] || e2e_fail "arguments: $(cat "$work/ran-B")"
# The terminal was the normal one while it ran: line editing and echo on.
grep -qE '(^| )icanon( |$)' "$work/stty-B" || e2e_fail "the program ran in raw mode: $(cat "$work/stty-B")"
grep -qE '(^| )echo( |$)' "$work/stty-B" || e2e_fail "the program ran without echo"

# The /f mode: the program writes on a fresh line after the console messages.
e2e_stop
e2e_start "$work" "$BUILD_DIR/kavor /f 'T\\B.COM' 2"
e2e_wait_for "[exit 0]" || e2e_fail "kavor /f did not end with 0"
e2e_capture | grep -qx "program B says hello" || e2e_fail "the /f program's output shares a line"
[[ $(cat "$work/ran-B") == '[2]' ]] || e2e_fail "/f arguments: $(cat "$work/ran-B")"
echo "PASS"
