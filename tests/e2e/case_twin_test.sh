#!/usr/bin/env bash
# Case twins: A.EXE and a.exe are two files. After a Write, a.exe is deleted;
# Verify reports its record "Not found" and checks A.EXE under its own record
# only: no ALERT comes up, and a "k" pushed afterwards deletes nothing.
source "$E2E_LIB"

e2e_workdir
tree="$work/t"
mkdir -p "$tree"
printf 'the upper-case twin\n' >"$tree/A.EXE"
printf 'the lower-case twin, other bytes\n' >"$tree/a.exe"

printf '%-40s%-40s\x05%-75s' "$tree" "CRC.CHK" "EXE" >"$work/kavor.cfg"
chmod a-w "$work/kavor.cfg"

e2e_start "$work" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen"

e2e_keys w
e2e_wait_for "* End *" || e2e_fail "Write did not end"
grep -qaF "$tree/A.EXE " "$work/CRC.CHK" || e2e_fail "no record for A.EXE"
grep -qaF "$tree/a.exe " "$work/CRC.CHK" || e2e_fail "no record for a.exe"

rm "$tree/a.exe"
dos_tree=${tree//\//\\}
e2e_keys v
e2e_wait_for "Not found : $dos_tree\\a.exe" || e2e_fail "the deleted twin is not reported Not found"
e2e_wait_for "! OK !  : $dos_tree\\A.EXE" || e2e_fail "A.EXE is not OK under its own record"
e2e_wait_for "* End *" || e2e_fail "Verify did not end"
e2e_capture | grep -qF "A L E R T" && e2e_fail "an ALERT came up for a file that is gone"
e2e_capture | grep -qF ">>>>>>>" && e2e_fail "a record was taken as changed"

e2e_keys k
e2e_keys_taken
[[ -f "$tree/A.EXE" ]] || e2e_fail "A.EXE was deleted"
[[ $(cat "$tree/A.EXE") == "the upper-case twin" ]] || e2e_fail "A.EXE changed"

e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
echo "PASS"
