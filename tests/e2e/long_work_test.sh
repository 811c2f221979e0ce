#!/usr/bin/env bash
# A large (sparse) file as the first record: its line stays on the screen
# while it is read; ESC pushed during its CRC ends Write and Verify
# "* Aborted *" with no later record written or checked, so a changed second
# record never shows its alert; Ctrl+C and Ctrl+\ are keys that change
# nothing, in the main loop and during a Write.
source "$E2E_LIB"

e2e_workdir
tree="$work/t"
mkdir -p "$tree/S"
# The root's only file comes first; the small ones follow in S.
printf 'first small file\n' >"$tree/S/A.COM"
printf 'second small file\n' >"$tree/S/B.COM"
big="$tree/BIG.EXE"
shown_big=${big//\//\\}

printf '%-40s%-40s\x05%-75s' "$tree" "CRC.CHK" "EXECOM" >"$work/kavor.cfg"
chmod a-w "$work/kavor.cfg"

e2e_start "$work" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen"

# --- Ctrl+C and Ctrl+\ in the main loop: nothing changes, nothing ends ---
before=$(e2e_capture)
e2e_keys C-c 'C-\'
e2e_keys_taken
e2e_wait_screen "$before" || e2e_fail "Ctrl+C or Ctrl+\\ changed the main screen"

# key_then_wait_for KEY TEXT END: pushes KEY and waits for TEXT; fails when
# the pane shows END without it once it has changed (the work ended before
# TEXT could be seen). A work that ends as the one before it did times out.
key_then_wait_for() {
  local key=$1 text=$2 end=$3 i pane before
  before=$(e2e_capture)
  e2e_keys "$key"
  for ((i = 0; i < 1200; i++)); do
    pane=$(e2e_capture)
    [[ $pane == *"$text"* ]] && return 0
    [[ $pane != "$before" && $pane == *"$end"* ]] && e2e_fail "\"$end\" came before \"$text\""
    sleep 0.05
  done
  e2e_fail "timed out waiting for: $text"
}

# --- the big file is made large enough that its CRC takes a couple of
# seconds on this build: Writes with Ctrl+C and Ctrl+\ pushed while it is
# read, each ending "* End *" with every record ---
# A large file is read on several threads at once: start where its line is
# sure to be seen while it is read, even on a busy machine.
size=$((4 << 30))
for ((round = 0; ; round++)); do
  truncate -s "$size" "$big"
  start=$(date +%s%N)
  key_then_wait_for w "Analysing : $shown_big" "* End *"
  e2e_keys C-c 'C-\'
  e2e_wait_for "* End *" 120 || e2e_fail "Write did not end"
  took=$((($(date +%s%N) - start) / 1000000))
  e2e_capture | grep -qF "* Aborted *" && e2e_fail "Ctrl+C aborted the Write"
  e2e_capture | grep -qF "[exit " && e2e_fail "Ctrl+C ended KAVOR during a Write"
  [[ $(grep -ac '' "$work/CRC.CHK") == 3 ]] || e2e_fail "not every record written after Ctrl+C"
  echo "a Write over $((size >> 20)) MiB took $took ms"
  ((took >= 2000 || size >= (64 << 30))) && break
  size=$((size * 4))
done

# --- Verify: ESC while the big file is read; the changed second record is
# never checked, its alert never shows ---
printf 'X' | dd of="$tree/S/A.COM" bs=1 seek=4 conv=notrunc status=none
key_then_wait_for v "Verifying : $shown_big" "* End *"
e2e_keys Escape
for ((i = 0; i < 2400; i++)); do
  pane=$(e2e_capture)
  [[ $pane == *"A L E R T"* ]] && e2e_fail "the changed record's alert came up after ESC"
  [[ $pane == *"* Aborted *"* || $pane == *"* End *"* ]] && break
  sleep 0.05
done
e2e_capture | grep -qF "* Aborted *" || e2e_fail "Verify did not end Aborted after ESC"
e2e_capture | grep -qF "A.COM" && e2e_fail "the record after the big file was checked"
# An alert waiting for its letter would take the H of Help.
e2e_keys_taken

# --- Write: ESC while the big file is read; its record is the last one ---
key_then_wait_for w "Analysing : $shown_big" "* End *"
e2e_keys Escape
e2e_wait_for "* Aborted *" 120 || e2e_fail "Write did not end Aborted after ESC"
e2e_capture | grep -qF "A.COM" && e2e_fail "Write went on after the big file"
[[ $(grep -ac '' "$work/CRC.CHK") == 1 ]] || e2e_fail "records written after ESC"
grep -aqF "$big " "$work/CRC.CHK" || e2e_fail "the big file's record is missing"

e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
echo "PASS"
