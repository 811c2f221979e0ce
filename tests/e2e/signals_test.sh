#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT in each kind of screen state (the main loop, a
# dialog, a walk in the middle of a file, an alert waiting for its letter):
# every time the terminal comes back as it was (normal screen, cursor shown,
# cooked input), the process ends by the signal itself, and the shell's
# words after it start on a fresh line.
source "$E2E_LIB"

e2e_workdir
tree="$work/t"
mkdir -p "$tree"
printf 'first program file\n' >"$tree/A.COM"
# A file large enough that its CRC takes seconds: the walk is caught in it.
truncate -s 256G "$tree/BIG.EXE"
printf '%-40s%-40s\x05%-75s' "$tree" "CRC.CHK" "EXECOM" >"$work/kavor.cfg"
chmod a-w "$work/kavor.cfg"

kavor_pid=""

# The states: each brings the program from its main screen into one.
state_main() { :; }
state_dialog() {
  e2e_keys p
  e2e_wait_for "Push ENTER after an entry, ESC to abort." || e2e_fail "no Paths dialog"
}
state_walk() {
  e2e_keys w
  local i
  for ((i = 0; i < 200; i++)); do
    ls -l "/proc/$kavor_pid/fd" 2>/dev/null | grep -q "BIG.EXE" && return 0
    sleep 0.05
  done
  e2e_fail "the walk never reached the large file"
}
state_alert() {
  e2e_keys v
  e2e_wait_for "A L E R T" || e2e_fail "no ALERT box"
}

# The pane's terminal in cooked mode again: line editing, echo, signals.
expect_cooked() {
  local modes mode
  modes=$(stty -a -F "$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_tty}')")
  for mode in icanon echo isig icrnl opost; do
    grep -qw -- "-$mode" <<<"$modes" && e2e_fail "$1: terminal left with -$mode"
  done
  return 0
}

for state in main dialog walk alert; do
  for sig in TERM HUP INT; do
    what="SIG$sig in the $state state"
    # An Archive whose one CRC is wrong, for the alert.
    rm -f "$work/CRC.CHK"
    printf '\x05%s 1     \n' "$tree/A.COM" >"$work/CRC.CHK"
    E2E_SOCKET="kavor-e2e-$$-$state-$sig"  # a server just killed may still hold its socket
    e2e_start "$work" env -u NO_COLOR "$BUILD_DIR/kavor"
    e2e_wait_for "To make a selection, push the first letter of a button." ||
      e2e_fail "$what: no main screen"
    shell_pid=$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_pid}')
    kavor_pid=$(pgrep -P "$shell_pid" -x kavor) || e2e_fail "$what: no kavor process"
    "state_$state"
    kill -"$sig" "$kavor_pid"
    e2e_wait_for "[exit $((128 + $(kill -l "$sig")))]" || e2e_fail "$what: not ended by the signal"
    [[ $(e2e_tmux display -p -t "$E2E_SESSION" '#{alternate_on} #{cursor_flag}') == "0 1" ]] ||
      e2e_fail "$what: the alternate screen left on or the cursor hidden"
    expect_cooked "$what"
    e2e_capture | grep -qx "Program file verified." ||
      e2e_fail "$what: the shell's text does not start on a fresh line"
    e2e_stop
  done
done
