#!/usr/bin/env bash
# Guarding a directory of Linux programs: E, "." typed into a free entry,
# W over a tree of extensionless programs records them (and no file with an
# extension the table lacks); KVF then runs the one whose record is the
# Archive's first, typed relative and in capitals, and refuses it once
# changed.
source "$E2E_LIB"

e2e_workdir
tree="$work/t"
mkdir -p "$tree/bin/sub"
for name in hello greet sub/count; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/RAN"\n' "$name" "$work" >"$tree/bin/$name"
  chmod 755 "$tree/bin/$name"
done
printf 'notes\n' >"$tree/bin/notes.txt"
printf '%-40s%-40s\x05%-75s' "$tree/bin" "CRC.CHK" "EXECOMBATSYSBAS" >"$work/kavor.cfg"

e2e_start "$work" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen"
e2e_keys e
e2e_wait_for "│EXE││COM││BAT││SYS││BAS││   │" || e2e_fail "the table is not shown"
e2e_keys Right Right Right Right Right
e2e_keys -l .
e2e_wait_for "│BAS││.  │" || e2e_fail "the typed entry is not shown"
e2e_keys Escape
e2e_wait_for "To make a selection" || e2e_fail "ESC did not end the editor"
e2e_keys w
e2e_wait_for "* End *" 20 || e2e_fail "Write did not end"
e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"

records=$(tail -c +2 "$work/CRC.CHK" | cut -d' ' -f1 | sort)
want=$(printf '%s\n' "$tree/bin/greet" "$tree/bin/hello" "$tree/bin/sub/count")
[[ $records == "$want" ]] || e2e_fail "the records are: $records"

# The first record is a program's: no /COMMAND.COM on this machine.
first=$(tail -c +2 "$work/CRC.CHK" | head -n 1 | cut -d' ' -f1)
[[ $first == "$tree/bin/"* ]] || e2e_fail "the first record is $first"
typed=$(printf '%s' "T/BIN/${first#"$tree/bin/"}" | tr '[:lower:]' '[:upper:]')
absent=$'\n/COMMAND.COM not found on disk.'
out=$(cd "$work" && "$BUILD_DIR/kvf" /f "$typed" A </dev/null)
[[ $out == "$absent" ]] || e2e_fail "kvf said: $out"
[[ $(cat "$work/RAN") == "${first#"$tree/bin/"} A" ]] || e2e_fail "the program did not run"

printf '# a change\n' >>"$first"
out=$(cd "$work" && "$BUILD_DIR/kvf" /f "$typed" A </dev/null)
[[ $out == "$absent"$'\n!!! ALERT !!!   This file has been modified : '"$first"* ]] ||
  e2e_fail "kvf did not refuse the changed program: $out"
[[ $(wc -l <"$work/RAN") == 1 ]] || e2e_fail "the changed program ran"
echo "PASS"
