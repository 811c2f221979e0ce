#!/usr/bin/env bash
# KAVOR on a fresh 80 x 25 terminal: the main screen in colour, keys that are
# no button change nothing, Q says " Bye! " and gives the terminal back; a
# program file with a byte changed or cut short refuses to start, and one on
# PATH is found when the program is started by its bare name.
source "$E2E_LIB"

e2e_workdir

# --- the self-check on copies of the program file ---
# flip_byte FILE OFFSET: one bit of that byte changed.
flip_byte() {
  local byte
  byte=$(od -An -tu1 -j "$2" -N 1 "$1" | tr -d ' ')
  printf "\\$(printf '%03o' $((byte ^ 1)))" | dd of="$1" bs=1 seek="$2" conv=notrunc 2>/dev/null
}
copy="$work/kavor-altered"
cp "$BUILD_DIR/kavor" "$copy"
size=$(stat -c %s "$copy")
flip_byte "$copy" $((size - 1))
set +e
out=$(cd "$work" && "$copy" </dev/null 2>&1)
rc=$?
set -e
[[ $rc -eq 0 ]] || e2e_fail "altered copy exited with $rc"
[[ $out == *"Program file altered; aborting..."* ]] || e2e_fail "altered copy said: $out"

# The program file as the self-check finds it, with a switch error after it
# so that a verified program ends at once: "NAME OUTPUT EXIT-CODE" expected.
expect_start() {
  local what=$1 want=$2 want_rc=$3 out rc
  shift 3
  set +e
  out=$(cd "$work" && "$@" </dev/null 2>&1)
  rc=$?
  set -e
  [[ $rc -eq $want_rc ]] || e2e_fail "$what: exit code $rc, said: $out"
  [[ $out == "$want" ]] || e2e_fail "$what said: $out"
}
verified=$'\nVerifying program file...\nProgram file verified.\nSwitch error; use /f FILENAME to filter, /m for monochrome.'
altered=$'\nVerifying program file...\nProgram file altered; aborting...'
missing=$'\nVerifying program file...\nCannot find program file'

# A byte changed that the program never loads (the compiler's note in the
# file), and a file one byte short. A changed byte of code could crash the
# program before its check runs, so none is tried here.
note=$(grep -m1 -obUa 'GCC: (' "$BUILD_DIR/kavor" | cut -d: -f1 || true)
note=${note%%$'\n'*}
[[ -n $note ]] || e2e_fail "no compiler note found in the program file"
cp "$BUILD_DIR/kavor" "$work/kavor-note"
flip_byte "$work/kavor-note" "$note"
expect_start "unloaded byte changed" "$altered" 0 "$work/kavor-note" /x
head -c $((size - 1)) "$BUILD_DIR/kavor" >"$work/kavor-short"
chmod +x "$work/kavor-short"
expect_start "one byte short" "$altered" 0 "$work/kavor-short" /x

# Started by a name without a slash: the file on PATH, past a directory of
# that name; a name on no directory of PATH is not found.
mkdir -p "$work/first/kavor" "$work/second"
cp "$BUILD_DIR/kavor" "$work/second/kavor"
expect_start "found on PATH" "$verified" 5 env PATH="$work/first:$work/second:$PATH" kavor /x
expect_start "not on PATH" "$missing" 0 bash -c "PATH='$work/first'; exec -a kavor '$BUILD_DIR/kavor' /x"

# The build's stamp tool refuses what is no regular file, and a changed
# program stamped again starts.
set +e
"$BUILD_DIR/tools/stamp" "$work" 2>/dev/null
rc=$?
set -e
[[ $rc -eq 1 ]] || e2e_fail "stamp on a directory exited with $rc"
"$BUILD_DIR/tools/stamp" "$copy"
expect_start "stamped again" "$verified" 5 "$copy" /x

# --- the real program ---
# The pane's terminal in cooked mode again: line editing, echo, signals.
expect_cooked() {
  local modes mode
  modes=$(stty -a -F "$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_tty}')")
  for mode in icanon echo isig icrnl opost; do
    grep -qw -- "-$mode" <<<"$modes" && e2e_fail "terminal left with -$mode"
  done
  return 0
}

# Colour whatever the environment of the run asks for.
e2e_start "$work" env -u NO_COLOR "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection, push the first letter of a button."
e2e_wait_for "Control Device"
e2e_wait_for "╚$(printf '═%.0s' {1..78})╝"  # the frame's last row: all of it has come
# The screen phase: the alternate screen, the cursor hidden.
[[ $(e2e_tmux display -p -t "$E2E_SESSION" '#{alternate_on} #{cursor_flag}') == "1 0" ]] ||
  e2e_fail "the main screen is not on the alternate screen with the cursor hidden"
screen=$(e2e_capture)
# Rows 4 to 24 exactly as the buttons, frames, band and hint bar give them
# (the pane drops blanks at the ends of rows).
picture=$(cat <<'PICTURE'
▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄
║             ┌──────┐                    ▄▄▄▄▄▄▄▄▄▄▄▄    ▄▄▄▄▄▄▄▄▄▄▄▄         ║
║             │ Kill │                     │ Sample │      │ Track  │          ║
║             └──────┘                    ▀▀▀▀▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀▀▀▀▀         ║
║  │┌──────────┐│  │┌──────────┐│  ┌────────────────────────────────────────┐  ║
║  ││  Write   ││  ││   Lock   ││  │                                        │  ║
║  │└──────────┘│  │└──────────┘│  │                                        │  ║
║                                  │                                        │  ║
║  │┌──────────┐│  │┌──────────┐│  │                                        │  ║
║  ││  Verify  ││  ││  Unlock  ││  │                                        │  ║
║  │└──────────┘│  │└──────────┘│  │                                        │  ║
║                                  │                                        │  ║
║  │┌──────────┐│  │┌──────────┐│  │                                        │  ║
║  ││  Filter  ││  ││   Help   ││  │                                        │  ║
║  │└──────────┘│  │└──────────┘│  └────────────────────────────────────────┘  ║
║             ┌──────┐              ▄▄▄▄▄▄▄▄▄▄▄▄  ▄▄▄▄▄▄▄▄▄▄▄▄  ▄▄▄▄▄▄▄▄▄▄▄▄   ║
║             │ Quit │               │ Paths  │    │ Adjust │    │  Ext.  │    ║
║             └──────┘              ▀▀▀▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀▀▀▀   ║
║≡≡≈≡≈≡≡≈≈≡≈≡≈≡≡≈≡≈≡≡≈≈≡≈≡≡≡≈≡≈≡≡≈≈≡≈≡≈≡≡≈≡≈≡≡≈≈≡≡≈≡≈≡≡≈≡≈≡≡≈≈≡≈≡≈≡≡≈≡≈≡≡≈≈≡≈≡≈║
║»»»»»»»»»│ To make a selection, push the first letter of a button. │««««««««««║
╚══════════════════════════════════════════════════════════════════════════════╝
PICTURE
)
[[ "$(sed -n '5,25p' <<<"$screen")" == "$picture" ]] ||
  e2e_fail "rows 4 to 24 differ from the main screen's picture"
for text in " Kill " "Write" "Verify" "Unlock" "Filter" " Help " "Sample" "Track" "Paths" \
  "Adjust" " Ext. " " Quit "; do
  [[ $screen == *"$text"* ]] || e2e_fail "no \"$text\" on the main screen"
done
colours=$(e2e_capture -e)
# Labels are bright blue on light grey, the banner bright white on blue.
[[ $colours == *$'\e[94m\e[47m'* || $colours == *$'\e[94;47m'* ]] || e2e_fail "labels not in colour"
[[ $colours == *$'\e[44m'* || $colours == *';44m'* ]] || e2e_fail "banner not on blue"

# K and keys that are no button change nothing; Q after them says " Bye! "
# on the Quit button during the pause, the sign that they have all been
# read, while every other row is as it was. Then the terminal comes back.
e2e_keys k K z 0 F1 Escape Enter Q
seen_bye=0
for ((i = 0; i < 400; i++)); do
  pane=$(e2e_capture -e)
  if [[ $pane == *" Bye! "* ]]; then
    seen_bye=1
    break
  fi
  [[ $pane == *"[exit "* ]] && break
done
[[ $seen_bye -eq 1 ]] || e2e_fail "no \" Bye! \" after Q"
[[ "$(sed 21d <<<"$pane")" == "$(sed 21d <<<"$colours")" ]] ||
  e2e_fail "a key that is no button changed the screen"
e2e_wait_for "[exit 0]"
pane=$(e2e_capture)
[[ $pane != *"Control Device"* ]] || e2e_fail "the main screen stayed after Quit"
[[ $(e2e_tmux display -p -t "$E2E_SESSION" '#{alternate_on} #{cursor_flag}') == "0 1" ]] ||
  e2e_fail "Quit left the alternate screen on or the cursor hidden"
expect_cooked
[[ $pane == *$'\nProgram file verified.\n[exit 0]'* ]] ||
  e2e_fail "the console text after Quit is not on lines of its own"
e2e_stop

# SIGTERM, SIGHUP and SIGINT sent while the main screen is up: the terminal
# back, the signal's own end, and the shell's words after it on a fresh line.
for sig in TERM HUP INT; do
  E2E_SOCKET="kavor-e2e-$$-$sig"  # a server just killed may still hold its socket
  e2e_start "$work" env -u NO_COLOR "$BUILD_DIR/kavor"
  e2e_wait_for "To make a selection, push the first letter of a button."
  shell_pid=$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_pid}')
  kavor_pid=$(pgrep -P "$shell_pid" -x kavor) || e2e_fail "no kavor process"
  kill -"$sig" "$kavor_pid"
  code=$((128 + $(kill -l "$sig")))
  e2e_wait_for "[exit $code]"
  [[ $(e2e_tmux display -p -t "$E2E_SESSION" '#{alternate_on} #{cursor_flag}') == "0 1" ]] ||
    e2e_fail "SIG$sig left the alternate screen on or the cursor hidden"
  expect_cooked
  e2e_capture | grep -qx "Program file verified." ||
    e2e_fail "after SIG$sig the shell's text does not start on a fresh line"
  e2e_stop
done
