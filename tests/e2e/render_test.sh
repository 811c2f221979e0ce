#!/usr/bin/env bash
# The terminal renderer end to end: render_demo draws a known pattern through
# the platform layer in an 80 x 25 tmux pane. The glyphs, colours and blink
# must show, and the terminal must be back to normal after the program ends,
# after exit_program, and after SIGTERM; a too small pane gets a message.
source "$E2E_LIB"

demo=$(realpath "$BUILD_DIR/tests/e2e/programs/render_demo")
[ -x "$demo" ] || e2e_fail "missing $demo"
work=$(mktemp -d)
cleanup() {
  e2e_stop
  rm -rf "$work"
}
trap cleanup EXIT

pane() { e2e_tmux display -p -t "$E2E_SESSION" "$1"; }

# start [ENV=VALUE...]: the demo behind a line of text that must come back.
# Each run has a tmux server of its own: a server just killed may still hold
# its socket.
runs=0
start() {
  runs=$((runs + 1))
  E2E_SOCKET="kavor-e2e-$$-$runs"
  e2e_start "$work" "echo PROMPT-TEXT; env $* $demo"
  trap cleanup EXIT
  e2e_wait_for "Press a key"
}

expect_line() {  # expect_line ROW TEXT: the pane's row starts with TEXT
  local got
  got=$(e2e_capture | sed -n "$(($1 + 1))p")
  [[ "$got" == "$2"* ]] || e2e_fail "row $1: expected '$2', got '$got'"
}

expect_given_back() {  # the normal screen, cooked input, a visible cursor
  e2e_wait_for "PROMPT-TEXT"
  [ "$(pane '#{alternate_on}')" = 0 ] || e2e_fail "still in the alternate screen"
  [ "$(pane '#{cursor_flag}')" = 1 ] || e2e_fail "cursor still hidden"
  local modes
  modes=$(stty -a -F "$(pane '#{pane_tty}')")
  for mode in icanon echo isig icrnl; do
    grep -qw -- "-$mode" <<<"$modes" && e2e_fail "terminal left with -$mode"
  done
  return 0
}

# --- glyphs, colours, blink; a normal end ---
start
[ "$(pane '#{alternate_on}')" = 1 ] || e2e_fail "not in the alternate screen"
[ "$(pane '#{cursor_flag}')" = 0 ] || e2e_fail "cursor shown though its shape hides it"
expect_line 0 " render demo"
expect_line 2 "╔══════╗"
expect_line 3 "║█▄▀▓«»║"
expect_line 4 "║•▬▲▼  ║"
expect_line 5 "╚══════╝"
expect_line 6 "┌─┬─┐"
expect_line 7 "├─┼─┤"
expect_line 8 "└─┴─┘"
expect_line 10 "BLINK  RED  GREEN"

styled=$(e2e_capture -e)
esc=$'\e'
for want in "${esc}[97m${esc}[44m render demo " "${esc}[93m╔" "${esc}[5m${esc}[91mBLINK" \
  "${esc}[97m${esc}[41m RED " "${esc}[92mGREEN"; do
  grep -qF -- "$want" <<<"$styled" || e2e_fail "no styled text $(printf %q "$want")"
done

e2e_keys a
e2e_wait_for "[exit 0]"
expect_given_back
e2e_wait_for "render demo starting, mode 3"
e2e_wait_for "render_demo: key 1E61"  # held while the screen was up
e2e_stop

# --- a resize to less than 80 x 25 and back; the end through exit_program ---
start
e2e_tmux resize-window -t "$E2E_SESSION" -x 60 -y 20
e2e_wait_for "at least 80 x 25"
e2e_tmux resize-window -t "$E2E_SESSION" -x 80 -y 25
e2e_wait_for "Press a key"
expect_line 3 "║█▄▀▓«»║"
e2e_keys x
e2e_wait_for "[exit 0]"
expect_given_back
e2e_stop

# --- SIGTERM ---
start
pid=$(pgrep -P "$(pane '#{pane_pid}')" -f render_demo) || e2e_fail "no render_demo process"
kill -TERM "$pid"
e2e_wait_for "[exit 143]"
expect_given_back
e2e_stop

# --- no colour: mode 7, drawn without colours ---
start NO_COLOR=1
# (tmux writes its own resets to the default colours, 39 and 49)
e2e_capture -e | grep -qE "${esc}\[(3[0-8]|4[0-8]|9[0-7])m" && e2e_fail "colours sent in mode 7"
expect_line 10 "BLINK  RED  GREEN"
e2e_keys q
e2e_wait_for "render demo starting, mode 7"
expect_given_back

echo "render_test: ok"
