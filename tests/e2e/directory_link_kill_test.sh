#!/usr/bin/env bash
# The attack of a user who may write in a guarded tree: after a Write, the
# directory t/sub is replaced by a link to a directory outside the tree that
# holds a file of the same name. Verify raises the alert for t/sub/GAME.EXE,
# and k refuses: the file outside is not deleted, nor is the link.
source "$E2E_LIB"

e2e_workdir
tree="$work/t"
mkdir -p "$tree/sub" "$work/victim"
printf 'game in the tree\n' >"$tree/sub/GAME.EXE"
printf 'the victim outside\n' >"$work/victim/GAME.EXE"

# kavor.cfg: Source Path, Archive name, speed 1, then the extension table.
printf '%-40s%-40s\x01%-75s' "$tree" "CRC.CHK" "EXECOM" >"$work/kavor.cfg"
chmod a-w "$work/kavor.cfg"

e2e_start "$work" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen"

e2e_keys w
e2e_wait_for "* End *" || e2e_fail "Write did not end"
grep -aqF "/t/sub/GAME.EXE" "$work/CRC.CHK" || e2e_fail "no record of t/sub/GAME.EXE"

mv "$tree/sub" "$tree/sub.old"
ln -s "$work/victim" "$tree/sub"

e2e_keys v
e2e_wait_for "A L E R T" || e2e_fail "no ALERT box for the file read through the link"
e2e_keys k
e2e_wait_for "Error: cannot delete file" || e2e_fail "k did not refuse the path through a link"
e2e_wait_for "* End *" || e2e_fail "Verify did not end after k"
[[ $(cat "$work/victim/GAME.EXE") == "the victim outside" ]] ||
  e2e_fail "the file outside the tree was deleted or changed"
[[ -L "$tree/sub" && -f "$tree/sub.old/GAME.EXE" ]] || e2e_fail "the link or the tree's file went"

e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
echo "PASS"
