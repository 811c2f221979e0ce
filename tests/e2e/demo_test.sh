#!/usr/bin/env bash
# The demo command makes its tree and starts KAVOR there, on the main screen,
# with the Source Path pointing at the tree.
source "$E2E_LIB"
demo=$(mktemp -d /tmp/kavor-demo-test.XXXXXX)
trap 'e2e_stop; rm -rf "$demo"' EXIT
e2e_start "$demo" "$(cd "$(dirname "$0")/../.." && pwd)/tools/demo $demo"
e2e_wait_for "To make a selection, push the first letter of a button." 90
[ -f "$demo/tree/GAMES/CHESS.EXE" ] && [ -f "$demo/INFECTED.EXE" ] || { echo "no demo tree"; exit 1; }
e2e_keys p
e2e_wait_for "${demo//\//\\}\\tree\\" 10
