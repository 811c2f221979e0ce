#!/usr/bin/env bash
# The demo command prints its guide, makes its tree and starts KAVOR there,
# on the main screen, with the Source Path pointing at the tree; the tour's
# commands do what the guide says: Write, KVF runs a Linux program of the
# tree and refuses it once changed, and Verify finds the suggested change.
# Started without a directory, the demo leaves nothing behind.
source "$E2E_LIB"
e2e_workdir /tmp/kavor-demo-test.XXXXXX
demo=$work
made=""
trap 'e2e_cleanup; [ -z "$made" ] || { chmod -R u+w "$made"; rm -rf "$made"; }' EXIT
root="$(cd "$(dirname "$0")/../.." && pwd)"

# The guide's commands, as it prints them.
guide=$(KAVOR_DEMO_NO_START=1 "$root/tools/demo" "$demo")
[[ $guide == "$("$root/tools/demo" --guide "$demo")" ]] || e2e_fail "--guide shows another guide"
change=$(sed -n 's/^  3\. Change a file: //p' <<<"$guide")
kvf_run=$(sed -n '/through KVF:$/{n;s/^ *//p}' <<<"$guide")
hello_change=$(sed -n 's/.*KVF refuses a changed program: //p' <<<"$guide")
[ -n "$change" ] && [ -n "$kvf_run" ] && [ -n "$hello_change" ] || e2e_fail "the guide lacks a command: $guide"
grep -q '^EXECOMBATSYSBAS\.  ' <(tail -c 75 "$demo/kavor.cfg") || e2e_fail "the table lacks \".\""

e2e_start "$demo" "$root/tools/demo $demo"
e2e_wait_for "Push ENTER to start KAVOR." 10 || e2e_fail "no guide before the screen"
e2e_keys Enter
e2e_wait_for "To make a selection, push the first letter of a button." 90
[ -f "$demo/tree/GAMES/CHESS.EXE" ] && [ -f "$demo/INFECTED.EXE" ] && [ -x "$demo/tree/bin/hello" ] ||
  e2e_fail "no demo tree"
e2e_keys p
e2e_wait_for "${demo//\//\\}\\tree\\" 10
e2e_keys Escape
e2e_wait_for "Type Y for Yes, N for No, then push ENTER."
e2e_keys n Enter
e2e_wait_for "To make a selection, push the first letter of a button."

# The tour: W; KVF runs a guarded Linux program, then refuses it changed.
e2e_keys w
e2e_wait_for "* End *" || e2e_fail "Write did not end"
grep -qF "$demo/tree/bin/hello " "$demo/CRC.CHK" || e2e_fail "bin/hello has no record"
out=$(eval "$kvf_run" </dev/null)
[[ $out == $'\n/COMMAND.COM not found on disk.'*"Hello from a guarded program: world" ]] ||
  e2e_fail "KVF did not run hello: $out"

# V raises the alert for the file the guide changes.
(cd "$demo" && eval "$change")
e2e_keys v
e2e_wait_for "A L E R T" || e2e_fail "Verify did not find the change the demo suggests: $change"
pane=$(e2e_capture)
[[ $pane == *" >>>>>>>  : "* && $pane == *'\START.BAT'* ]] || e2e_fail "the alert is not for START.BAT"
e2e_keys c
e2e_wait_for "* End *"
(eval "$hello_change")
out=$(eval "$kvf_run" </dev/null)
[[ $out == *"!!! ALERT !!!   This file has been modified : $demo/tree/bin/hello"* && $out != *Hello* ]] ||
  e2e_fail "KVF did not refuse the changed hello: $out"
e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "the demo did not end with 0"
[ -f "$demo/CRC.CHK" ] || e2e_fail "the demo removed the directory it was given"
e2e_stop

# Without a directory: a new one, named in the guide, gone when KAVOR ends,
# also after Write and a Lock of the tree made files read-only.
e2e_start /tmp "$root/tools/demo"
e2e_wait_for "Push ENTER to start KAVOR." 10 || e2e_fail "no guide before the screen"
made=$(e2e_capture | sed -n 's/^KAVOR demo in \(.*\) (removed when KAVOR ends)$/\1/p')
[[ $made == /tmp/kavor-demo.* && -d $made ]] || e2e_fail "no scratch directory: $made"
[[ $("$root/tools/demo" --guide) == *"KAVOR demo in $made "* ]] || e2e_fail "--guide does not show $made"
e2e_keys Enter
e2e_wait_for "To make a selection, push the first letter of a button." 90
e2e_keys w
e2e_wait_for "* End *" || e2e_fail "Write did not end"
e2e_keys l
e2e_wait_for "File or Dir." || e2e_fail "no Lock box"
e2e_keys -l "${made//\//\\}\\tree\\"
e2e_keys Enter
e2e_wait_for "- Locked -" || e2e_fail "nothing locked"
e2e_wait_for "* End *" || e2e_fail "Lock did not end"
e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "the demo did not end with 0"
[ ! -e "$made" ] || e2e_fail "the demo left $made behind"
made=""
echo "PASS"
