#!/usr/bin/env bash
# W with a kavor.cfg that names a fixture tree: the Archive holds exactly the
# records the fixture expects, the message window shows a " - Done -" line
# per record and "* End *"; a name with a blank is skipped with its line, a
# link loop is not followed.
source "$E2E_LIB"

e2e_workdir
tree="$work/t"
mkdir -p "$tree/DOS"
printf '123456789' >"$tree/A.COM"      # 0xBEEF at speed 1
printf 'abc' >"$tree/DOS/B.EXE"        # 0x1EE4 at speed 1
printf 'not protected' >"$tree/README.TXT"
printf 'x' >"$tree/MY PROG.COM"
ln -s "$tree" "$tree/DOS/LOOP"

# Source Path, Archive name, speed 1, then the extension table.
printf '%-40s%-40s\x01%-75s' "$tree" "CRC.CHK" "EXECOM" >"$work/kavor.cfg"
chmod a-w "$work/kavor.cfg"

e2e_start "$work" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen"

e2e_keys w
e2e_wait_for "* End *" 20 || e2e_fail "Write did not end"

expected="$work/expected"
printf '\x01%s %-6u\n%s %-6u\n' "$tree/A.COM" 48879 "$tree/DOS/B.EXE" 7908 >"$expected"
cmp -s "$expected" "$work/CRC.CHK" || {
  od -c "$work/CRC.CHK" >&2
  e2e_fail "the Archive is not the expected one"
}

shown=${tree//\//\\}
e2e_capture | grep -qF -- " - Done - : $shown\\A.COM" || e2e_fail "no Done line for A.COM"
e2e_capture | grep -qF -- " - Done - : $shown\\DOS\\B.EXE" || e2e_fail "no Done line for B.EXE"
e2e_capture | grep -qF -- "***** Blank in name: skipped *****" || e2e_fail "no line for the blank name"
[[ $(e2e_capture | grep -cF -- "- Done -") == 2 ]] || e2e_fail "not two Done lines"

e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
echo "PASS"
