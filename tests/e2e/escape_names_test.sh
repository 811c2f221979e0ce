#!/usr/bin/env bash
# File names holding ESC and other control bytes, walked by Write: the
# message window shows them as harmless characters, and none of them acts
# on the terminal as a sequence (no screen cleared, no title set, no
# alternate screen left, no character set switched, no cursor shown).
source "$E2E_LIB"

e2e_workdir
tree="$work/t"
mkdir -p "$tree"
esc=$'\e'
# Each name, and below what the window shows of it: the code page's glyphs.
names=(
  "${esc}[2J.EXE"          # clear the screen
  "${esc}]2;EVIL"$'\a'.EXE  # set the window's title
  "${esc}[?1049l.EXE"      # leave the alternate screen
  "${esc}[?25h.EXE"        # show the cursor
  "${esc}(0q.EXE"          # switch to the line-drawing set
  $'\x01\x7f\x9b1m.EXE'    # control bytes, DEL, the 8-bit CSI
)
shown=(  # a long line wraps in the window: the names without their extension
  "\\←[2J."
  "\\←]2;EVIL•"
  "\\←[?1049l"
  "\\←[?25h."
  "\\←(0q."
  "\\☺⌂¢1m."
)
for name in "${names[@]}"; do printf 'program\n' >"$tree/$name"; done
printf '%-40s%-40s\x05%-75s' "$tree" "CRC.CHK" "EXE" >"$work/kavor.cfg"
chmod a-w "$work/kavor.cfg"

e2e_start "$work" env -u NO_COLOR "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection, push the first letter of a button." || e2e_fail "no main screen"
title=$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_title}')
e2e_keys w
e2e_wait_for "* End *" || e2e_fail "Write did not end"
e2e_wait_for "To make a selection, push the first letter of a button." || e2e_fail "no hint back"

screen=$(e2e_capture)
for text in "${shown[@]}"; do
  [[ $screen == *"$text"* ]] || e2e_fail "the window does not show \"$text\""
done
[[ $(grep -ac '' "$work/CRC.CHK") == "${#names[@]}" ]] || e2e_fail "not one record per file"
# Nothing took effect: still the program's own screen, cursor hidden, the
# same title, the frame whole, and no character set switched (its lines
# would show as letters).
[[ $(e2e_tmux display -p -t "$E2E_SESSION" '#{alternate_on} #{cursor_flag}') == "1 0" ]] ||
  e2e_fail "a name left the alternate screen or showed the cursor"
[[ $(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_title}') == "$title" ]] ||
  e2e_fail "a name set the title"
[[ $(sed -n 25p <<<"$screen") == "╚$(printf '═%.0s' {1..78})╝" ]] ||
  e2e_fail "the frame's last row is broken"
grep -q "Control Device" <<<"$screen" || e2e_fail "the banner is gone"
# The pane's escapes are colours alone.
escapes=$(e2e_capture -e | grep -o $'\e[^m]*m\\|\e' | grep -vc $'^\e\\[[0-9;]*m$' || true)
[[ $escapes == 0 ]] || e2e_fail "$escapes escape sequences on the pane that are no colour"
e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program"
