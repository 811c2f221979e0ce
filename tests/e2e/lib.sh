# Helpers for the end-to-end scripts: a private tmux server at 80 x 25 that
# runs the real binaries. Source it; BUILD_DIR names the build directory.
set -euo pipefail

E2E_SOCKET="kavor-e2e-$$"
E2E_SESSION="e2e"

e2e_tmux() { tmux -L "$E2E_SOCKET" "$@"; }

# e2e_workdir [TEMPLATE]: a fresh directory in $work for the script's files,
# and the EXIT trap that stops the tmux server and removes the directory,
# read-only files and the sockets of the script's numbered servers
# (kavor-e2e-PID-*) included. The default name is short: scripts put paths
# under it into the 40-character Source Path, and the 40-column message
# window wraps them where the script expects.
e2e_workdir() {
  work=$(mktemp -d "${1:-/tmp/kvXXXXXX}")
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  e2e_stop
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/kavor-e2e-$$-"*
}

# e2e_kavor_on_one_program: in $work, a tree $tree of one program A.COM and
# a kavor.cfg at speed 5 whose Source Path names it; KAVOR started there and
# on its main screen.
e2e_kavor_on_one_program() {
  tree="$work/t"
  mkdir -p "$tree"
  printf '123456789' >"$tree/A.COM"
  printf '%-40s%-40s\x05%-75s' "$tree" "CRC.CHK" "EXECOM" >"$work/kavor.cfg"
  e2e_start "$work" "$BUILD_DIR/kavor"
  e2e_wait_for "To make a selection" || e2e_fail "no main screen"
}

# e2e_start DIR COMMAND...: start COMMAND in DIR in a fresh 80 x 25 pane.
e2e_start() {
  local dir=$1
  shift
  e2e_tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x 80 -y 25 -c "$dir" \
    "$* ; echo \"[exit \$?]\"; sleep 600"
  e2e_tmux set-option -t "$E2E_SESSION" status off >/dev/null
  # A script's own EXIT trap (which calls e2e_stop) stays in place.
  if [ -z "$(trap -p EXIT)" ]; then trap e2e_stop EXIT; fi
}

e2e_stop() {
  e2e_tmux kill-server 2>/dev/null || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET"
}

e2e_keys() { e2e_tmux send-keys -t "$E2E_SESSION" "$@"; }

# The pane as text; with -e, with its escapes (colours, blink).
e2e_capture() { e2e_tmux capture-pane -p -t "$E2E_SESSION" "$@"; }

# e2e_wait_for TEXT [SECONDS]: wait until TEXT is on the pane, else fail with
# the pane's contents.
e2e_wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    if e2e_capture | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for: $text" >&2
  e2e_capture >&2
  return 1
}

e2e_fail() {
  echo "FAIL: $*" >&2
  e2e_capture >&2 || true
  exit 1
}

# e2e_keys_taken: the sign that KAVOR's main loop has read and handled every
# key pushed before, for a check that nothing happened: H opens Help, which
# only the main loop does, and ESC closes it again. A check after it never
# passes just because the keys were not read yet.
e2e_keys_taken() {
  e2e_keys h
  e2e_wait_for "Push ESC to exit the help system" ||
    e2e_fail "H did not open Help: the main loop did not take the keys before it"
  e2e_keys Escape
  e2e_wait_for "To make a selection" || e2e_fail "ESC did not close Help"
}

# e2e_wait_screen PICTURE [SECONDS]: wait until the whole pane equals PICTURE
# (animations end in steps after their last text shows), else fail with the
# difference.
e2e_wait_screen() {
  local picture=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    [[ $(e2e_capture) == "$picture" ]] && return 0
    sleep 0.05
  done
  diff <(echo "$picture") <(e2e_capture) >&2 || true
  return 1
}
