#!/usr/bin/env bash
# Write, change one sampled byte of one file, Verify: the ALERT box comes up,
# U rewrites that CRC in the Archive in place, and the next Verify is all OK.
source "$E2E_LIB"

# Short paths, so that each Verify line fits on one row of the window.
e2e_workdir
tree="$work/t"
mkdir -p "$tree/DOS"
printf 'first program file\n' >"$tree/A.COM"
printf 'second program file\n' >"$tree/DOS/B.EXE"
printf 'third program file\n' >"$tree/DOS/C.COM"
printf 'not protected\n' >"$tree/README.TXT"

# kavor.cfg: Source Path, Archive name, speed 5, then the extension table.
printf '%-40s%-40s\x05%-75s' "$tree" "CRC.CHK" "EXECOM" >"$work/kavor.cfg"
chmod a-w "$work/kavor.cfg"

e2e_start "$work" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen"

# Count of lines showing TEXT on the pane.
count_on_pane() { e2e_capture | grep -cF -- "$1" || true; }

e2e_keys w
e2e_wait_for "* End *" || e2e_fail "Write did not end"
[[ -s "$work/CRC.CHK" ]] || e2e_fail "no Archive written"
size_before=$(stat -c %s "$work/CRC.CHK")
record_before=$(grep -a 'B.EXE' "$work/CRC.CHK")

# At speed 5 the byte at offset 4 is the first one sampled.
printf 'X' | dd of="$tree/DOS/B.EXE" bs=1 seek=4 conv=notrunc status=none

e2e_keys v
e2e_wait_for "A L E R T" || e2e_fail "no ALERT box for the changed file"
e2e_capture | grep -qF "This file has been modified" || e2e_fail "not the modified variant"
e2e_capture | grep -qF "Push one of the displayed letters." || e2e_fail "no alert hint"

e2e_keys u
e2e_wait_for "New CRC written." || e2e_fail "U did not rewrite the CRC"
e2e_wait_for "* End *" || e2e_fail "Verify did not end after U"
e2e_capture | grep -qF "A L E R T" && e2e_fail "the ALERT box was not closed"

[[ $(stat -c %s "$work/CRC.CHK") == "$size_before" ]] || e2e_fail "the Archive changed its length"
record_after=$(grep -a 'B.EXE' "$work/CRC.CHK")
[[ "$record_after" != "$record_before" ]] || e2e_fail "the CRC field was not rewritten"
[[ ${#record_after} == "${#record_before}" ]] || e2e_fail "the record changed its length"

records=$(wc -l <"$work/CRC.CHK")
e2e_keys v
for ((i = 0; i < 200; i++)); do
  [[ $(count_on_pane "! OK !") == "$records" ]] && break
  sleep 0.05
done
[[ $(count_on_pane "! OK !") == "$records" ]] || e2e_fail "the second Verify is not OK for all $records records"
e2e_wait_for "* End *" || e2e_fail "the second Verify did not end"
[[ $(count_on_pane ">>>>>>>") == 0 ]] || e2e_fail "an alert line in the second Verify"

# The field U wrote is the CRC a fresh Write takes of the changed file.
cp "$work/CRC.CHK" "$work/updated"
e2e_keys w
e2e_wait_for "- Done -" || e2e_fail "the second Write did not start"
e2e_wait_for "* End *" || e2e_fail "the second Write did not end"
cmp -s "$work/updated" "$work/CRC.CHK" || {
  od -c "$work/updated" >&2
  od -c "$work/CRC.CHK" >&2
  e2e_fail "the updated Archive differs from a fresh Write's"
}

e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
echo "PASS"
