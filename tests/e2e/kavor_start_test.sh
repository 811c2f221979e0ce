#!/usr/bin/env bash
# KAVOR on a fresh 80 x 25 terminal: the main screen in colour, keys that are
# no button change nothing, Q says " Bye! " and gives the terminal back; a
# program file with one byte changed refuses to start.
source "$E2E_LIB"

work=$(mktemp -d)
cleanup() {
  e2e_stop
  rm -rf "$work"
}
trap cleanup EXIT

# --- the altered copy: one byte of the file flipped ---
copy="$work/kavor-altered"
cp "$BUILD_DIR/kavor" "$copy"
size=$(stat -c %s "$copy")
last=$(tail -c 1 "$copy" | od -An -tu1 | tr -d ' ')
printf "\\$(printf '%03o' $((last ^ 1)))" | dd of="$copy" bs=1 seek=$((size - 1)) conv=notrunc 2>/dev/null
set +e
out=$(cd "$work" && "$copy" </dev/null 2>&1)
rc=$?
set -e
[[ $rc -eq 0 ]] || e2e_fail "altered copy exited with $rc"
[[ $out == *"Program file altered; aborting..."* ]] || e2e_fail "altered copy said: $out"

# --- the real program ---
# Colour whatever the environment of the run asks for.
e2e_start "$work" env -u NO_COLOR "$BUILD_DIR/kavor"
trap cleanup EXIT # e2e_start set its own
e2e_wait_for "To make a selection, push the first letter of a button."
e2e_wait_for "Control Device"
screen=$(e2e_capture)
for text in " Kill " "Write" "Verify" "Unlock" "Filter" " Help " "Sample" "Track" "Paths" \
  "Adjust" " Ext. " " Quit "; do
  [[ $screen == *"$text"* ]] || e2e_fail "no \"$text\" on the main screen"
done
colours=$(e2e_capture -e)
# Labels are bright blue on light grey, the banner bright white on blue.
[[ $colours == *$'\e[94m\e[47m'* || $colours == *$'\e[94;47m'* ]] || e2e_fail "labels not in colour"
[[ $colours == *$'\e[44m'* || $colours == *';44m'* ]] || e2e_fail "banner not on blue"

# K and keys that are no button change nothing.
e2e_keys k K z 0 F1 Escape Enter
sleep 0.5
[[ "$(e2e_capture -e)" == "$colours" ]] || e2e_fail "a key that is no button changed the screen"

# Q: " Bye! " on the Quit button during the pause, then the terminal back.
e2e_keys Q
seen_bye=0
for ((i = 0; i < 400; i++)); do
  pane=$(e2e_capture)
  if [[ $pane == *" Bye! "* ]]; then
    seen_bye=1
    break
  fi
  [[ $pane == *"[exit "* ]] && break
done
[[ $seen_bye -eq 1 ]] || e2e_fail "no \" Bye! \" after Q"
e2e_wait_for "[exit 0]"
pane=$(e2e_capture)
[[ $pane != *"Control Device"* ]] || e2e_fail "the main screen stayed after Quit"
