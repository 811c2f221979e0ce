#!/usr/bin/env bash
# The demo command makes its tree and starts KAVOR there, on the main screen,
# with the Source Path pointing at the tree; the change it suggests after
# Write is one that Verify finds.
source "$E2E_LIB"
e2e_workdir /tmp/kavor-demo-test.XXXXXX
demo=$work
root="$(cd "$(dirname "$0")/../.." && pwd)"
# The change as the demo prints it: "... then change a file (COMMAND), ...".
change=$(KAVOR_DEMO_NO_START=1 "$root/tools/demo" "$demo" | sed -n 's/.*change a file (\(.*\)),$/\1/p')
[ -n "$change" ] || { echo "the demo suggests no change"; exit 1; }
e2e_start "$demo" "$root/tools/demo $demo"
e2e_wait_for "To make a selection, push the first letter of a button." 90
[ -f "$demo/tree/GAMES/CHESS.EXE" ] && [ -f "$demo/INFECTED.EXE" ] || { echo "no demo tree"; exit 1; }
e2e_keys p
e2e_wait_for "${demo//\//\\}\\tree\\" 10
e2e_keys Escape
e2e_wait_for "Type Y for Yes, N for No, then push ENTER."
e2e_keys n Enter
e2e_wait_for "To make a selection, push the first letter of a button."

# The tour: W, the suggested change, V raises the alert for that file.
e2e_keys w
e2e_wait_for "* End *" || e2e_fail "Write did not end"
(cd "$demo" && eval "$change")
e2e_keys v
e2e_wait_for "A L E R T" || e2e_fail "Verify did not find the change the demo suggests: $change"
pane=$(e2e_capture)
[[ $pane == *" >>>>>>>  : "* && $pane == *'\START.BAT'* ]] || e2e_fail "the alert is not for START.BAT"
e2e_keys c
e2e_wait_for "* End *"
