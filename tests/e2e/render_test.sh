#!/usr/bin/env bash
# The terminal renderer end to end: render_demo draws a known pattern through
# the platform layer in an 80 x 25 tmux pane. The glyphs, colours and blink
# must show, and the terminal must be back to normal after the program ends,
# after exit_program, after SIGTERM, SIGHUP and SIGINT, and after a crash and
# a stack overflow; a too small pane gets a message.
source "$E2E_LIB"

demo=$(realpath "$BUILD_DIR/tests/e2e/programs/render_demo")
[ -x "$demo" ] || e2e_fail "missing $demo"
e2e_workdir

pane() { e2e_tmux display -p -t "$E2E_SESSION" "$1"; }

# start [ARGS...]: the demo behind a line of text that must come back.
# Each run has a tmux server of its own: a server just killed may still hold
# its socket.
runs=0
start() {
  runs=$((runs + 1))
  E2E_SOCKET="kavor-e2e-$$-$runs"
  e2e_start "$work" "echo PROMPT-TEXT; RENDER_DEMO_PIDFILE=$work/pid ${demo_env:-} $demo $*"
  e2e_wait_for "Press a key"
}

expect_line() {  # expect_line ROW TEXT: the pane's row starts with TEXT
  local got
  got=$(e2e_capture | sed -n "$(($1 + 1))p")
  [[ "$got" == "$2"* ]] || e2e_fail "row $1: expected '$2', got '$got'"
}

# The normal screen with the text from before the program, cooked input, a
# visible cursor; "noprompt" where no text came before.
expect_given_back() {
  [ "${1:-}" = noprompt ] || e2e_wait_for "PROMPT-TEXT"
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
  "${esc}[97m${esc}[41mRED " "${esc}[92mGREEN"; do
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

# --- the fatal signals: given back, then the signal's own end ---
for sig in TERM HUP INT; do
  rm -f "$work/pid"
  start
  pid=$(cat "$work/pid") || e2e_fail "no render_demo process"
  kill -"$sig" "$pid"
  e2e_wait_for "[exit $((128 + $(kill -l "$sig")))]"
  expect_given_back
  e2e_stop
done
demo_env=""

# --- a crash, and a stack overflow: given back before the process dies ---
# (the sanitizers' report of a fault would push the prompt text off the pane)
demo_env="ASAN_OPTIONS=handle_segv=0"
for fault in crash overflow; do
  start "$fault"
  e2e_keys a
  e2e_wait_for "[exit "
  e2e_capture | grep -qF "[exit 0]" && e2e_fail "the $fault ended with exit code 0"
  expect_given_back
  e2e_stop
done
demo_env=""

# --- a program run in between: the normal screen while it runs ---
start child
e2e_keys a
e2e_wait_for "CHILD-RAN"
expect_given_back
e2e_wait_for "Again"
[ "$(pane '#{alternate_on}')" = 1 ] || e2e_fail "the screen did not come back"
expect_line 3 "║█▄▀▓«»║"
e2e_keys b
e2e_wait_for "render_demo: key 3062"
expect_given_back
e2e_stop

# --- the console key: one keystroke from the terminal, one byte of a pipe ---
runs=$((runs + 1))
E2E_SOCKET="kavor-e2e-$$-$runs"
e2e_start "$work" "printf uvw | $demo console"
e2e_wait_for "[exit 0]"
[ "$(e2e_capture | grep -v '^$' | head -2 | tr '\n' ' ')" = "console key 117 vw[exit 0] " ] ||
  e2e_fail "the pipe's other bytes did not reach the next program"
e2e_stop
runs=$((runs + 1))
E2E_SOCKET="kavor-e2e-$$-$runs"
e2e_start "$work" "$demo console"
for ((i = 0; i < 100; i++)); do  # until the key is read in raw mode
  stty -a -F "$(pane '#{pane_tty}')" | grep -qw -- -icanon && break
  sleep 0.05
done
e2e_keys u
e2e_wait_for "console key 117"
expect_given_back noprompt  # cooked again for the program after it
e2e_keys C-d
e2e_wait_for "[exit 0]"
e2e_stop

# --- no colour: mode 7, drawn without colours ---
runs=$((runs + 1))
E2E_SOCKET="kavor-e2e-$$-$runs"
e2e_start "$work" "echo PROMPT-TEXT; NO_COLOR=1 $demo"
e2e_wait_for "Press a key"
# (tmux writes its own resets to the default colours, 39 and 49)
e2e_capture -e | grep -qE "${esc}\[(3[0-8]|4[0-8]|9[0-7])m" && e2e_fail "colours sent in mode 7"
expect_line 10 "BLINK  RED  GREEN"
e2e_keys q
e2e_wait_for "render demo starting, mode 7"
expect_given_back
e2e_stop

# --- the screen's reader goes away (a pipe to a program that ends): the
# SIGPIPE of the next write gives the terminal back too ---
rm -f "$work/pid"
runs=$((runs + 1))
E2E_SOCKET="kavor-e2e-$$-$runs"
e2e_start "$work" "RENDER_DEMO_PIDFILE=$work/pid $demo | head -c 1 >/dev/null"
for ((i = 0; i < 100; i++)); do  # until the demo is up in raw mode, or gone
  [ -s "$work/pid" ] && stty -a -F "$(pane '#{pane_tty}')" | grep -qw -- -icanon && break
  e2e_capture | grep -qF "[exit " && break
  sleep 0.05
done
e2e_keys a  # a frame more, in case the first ones still fitted into the pipe
e2e_wait_for "[exit "
kill -0 "$(cat "$work/pid")" 2>/dev/null && e2e_fail "render_demo outlived its reader"
expect_given_back noprompt
e2e_stop

# --- in an interactive shell: Ctrl+Z gives the terminal back until fg;
# Ctrl+C is a key of the full screen like any other (the demo ends on its
# first key and names it), and the prompt is there again ---
runs=$((runs + 1))
E2E_SOCKET="kavor-e2e-$$-$runs"
e2e_start "$work" "env HISTFILE= PS1='PROMPT\$ ' bash --norc --noprofile -i"
e2e_wait_for 'PROMPT$'
e2e_keys "$demo" Enter
e2e_wait_for "Press a key"
e2e_keys C-z
e2e_wait_for "Stopped"
[ "$(pane '#{alternate_on}')" = 0 ] || e2e_fail "still in the alternate screen after Ctrl+Z"
[ "$(pane '#{cursor_flag}')" = 1 ] || e2e_fail "cursor hidden after Ctrl+Z"
e2e_keys fg Enter
e2e_wait_for "Press a key"
[ "$(pane '#{alternate_on}')" = 1 ] || e2e_fail "no screen after fg"
expect_line 3 "║█▄▀▓«»║"
e2e_keys C-c
e2e_wait_for "render_demo: key 2E03"
e2e_wait_for 'PROMPT$ fg'
[ "$(pane '#{alternate_on}')" = 0 ] || e2e_fail "still in the alternate screen after Ctrl+C"
[ "$(pane '#{cursor_flag}')" = 1 ] || e2e_fail "cursor hidden after Ctrl+C"
[ "$(e2e_capture | grep -v '^$' | tail -1)" = 'PROMPT$' ] || e2e_fail "no prompt after Ctrl+C"

# --- a stop that cannot be caught (SIGSTOP), then fg: the shell took the
# terminal meanwhile; raw keys and the whole screen come back ---
rm -f "$work/pid"
e2e_keys clear Enter  # the earlier "Stopped" goes
for ((i = 0; i < 100; i++)); do
  e2e_capture | grep -q Stopped || break
  sleep 0.05
done
e2e_keys "RENDER_DEMO_PIDFILE=$work/pid $demo" Enter
e2e_wait_for "Press a key"
kill -STOP "$(cat "$work/pid")"
e2e_wait_for "Stopped"
e2e_keys fg Enter
for ((i = 0; i < 100; i++)); do  # until the demo has its raw keys again
  stty -a -F "$(pane '#{pane_tty}')" | grep -qw -- -icanon && break
  sleep 0.05
done
stty -a -F "$(pane '#{pane_tty}')" | grep -qw -- -icanon || e2e_fail "cooked keys after SIGSTOP and fg"
e2e_wait_for "Press a key"
[ "$(pane '#{alternate_on}')" = 1 ] || e2e_fail "no screen after SIGSTOP and fg"
expect_line 0 " render demo"
expect_line 3 "║█▄▀▓«»║"
e2e_keys b
e2e_wait_for "render_demo: key 3062"
[ "$(pane '#{alternate_on}')" = 0 ] || e2e_fail "still in the alternate screen after the end"

echo "render_test: ok"
