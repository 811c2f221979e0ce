#!/usr/bin/env bash
# The words every Linux program knows, and terminals that cannot show the
# screen. --help and --version of kavor and kvf: exit code 0, their first and
# last lines, the version the build was given. kavor with its output in a
# file, and on a terminal with TERM=dumb or without TERM: one line on
# standard error, exit code 5, nothing drawn. The filter mode runs anywhere.
source "$E2E_LIB"

e2e_workdir
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
[[ -n $version ]] || e2e_fail "no project version in $BUILD_DIR/CMakeCache.txt"

# expect_words NAME CODE STDOUT STDERR -- PROGRAM WORDS...: the whole output.
expect_words() {
  local what=$1 want_rc=$2 want_out=$3 want_err=$4 rc=0
  shift 5
  (cd "$work" && "$@" </dev/null >"$work/out" 2>"$work/err") || rc=$?
  [[ $rc -eq $want_rc ]] || e2e_fail "$what: exit code $rc"
  [[ $(cat "$work/out") == "$want_out" ]] || e2e_fail "$what said: $(cat "$work/out")"
  [[ $(cat "$work/err") == "$want_err" ]] || e2e_fail "$what said on standard error: $(cat "$work/err")"
}
# info NAME FIRST-LINE LAST-LINE -- PROGRAM WORD: exit code 0, nothing on
# standard error.
info() {
  local what=$1 first=$2 last=$3
  shift 4
  expect_words "$what" 0 "$(cat "$work/out" 2>/dev/null)" "" -- true # placeholder, replaced below
}
info() {
  local what=$1 first=$2 last=$3 rc=0
  shift 4
  (cd "$work" && "$@" </dev/null >"$work/out" 2>"$work/err") || rc=$?
  [[ $rc -eq 0 ]] || e2e_fail "$what: exit code $rc"
  [[ $(sed -n 1p "$work/out") == "$first" ]] || e2e_fail "$what begins: $(sed -n 1p "$work/out")"
  [[ $(sed -n '$p' "$work/out") == "$last" ]] || e2e_fail "$what ends: $(sed -n '$p' "$work/out")"
  [[ ! -s $work/err ]] || e2e_fail "$what said on standard error: $(cat "$work/err")"
}
warranty="There is NO WARRANTY, to the extent permitted by law."
info "kavor --help" "Usage: kavor [/m]" "Full documentation: man kavor" -- "$BUILD_DIR/kavor" --help
info "kavor --version" "kavor (KAVOR) $version" "$warranty" -- "$BUILD_DIR/kavor" --version
info "kvf --help" "Usage: kvf /f PROGRAM [ARGUMENT]..." "Full documentation: man kvf" -- "$BUILD_DIR/kvf" --help
info "kvf --version" "kvf (KAVOR) $version" "$warranty" -- "$BUILD_DIR/kvf" --version

# Every other word as before: for kavor a switch error, for kvf a word
# without a slash that is passed over.
verified=$'\nVerifying program file...\nProgram file verified.'
expect_words "kavor -h" 5 "$verified"$'\nSwitch error; use /f FILENAME to filter, /m for monochrome.' "" -- \
  "$BUILD_DIR/kavor" -h
expect_words "kvf -h" 0 $'\nSwitch error; use /f FILENAME' "" -- "$BUILD_DIR/kvf" -h

# Output in a file: the console phase's lines and no escape sequence in it,
# the refusal on standard error.
expect_words "kavor > file" 5 "$verified" "kavor: cannot show the screen: standard output is not a terminal." -- \
  "$BUILD_DIR/kavor"
# The filter mode runs there, and on a dumb terminal.
expect_words "kavor /f > file" 0 "$verified"$'\n/COMMAND.COM not found on disk.\nNOPE.EXE not found on disk.' "" -- \
  env TERM=dumb "$BUILD_DIR/kavor" /f NOPE.EXE

# On terminals that cannot place the cursor the pane shows the console lines,
# the refusal on a line of its own, and nothing of the screen.
for term in dumb ""; do
  E2E_SOCKET="kavor-e2e-$$-${term:-unset}"  # a server just killed may still hold its socket
  if [[ -n $term ]]; then
    e2e_start "$work" env TERM="$term" "$BUILD_DIR/kavor"
    why="TERM=dumb cannot place the cursor"
  else
    e2e_start "$work" env -u TERM "$BUILD_DIR/kavor"
    why="TERM is not set"
  fi
  e2e_wait_for "[exit "
  pane=$(e2e_capture)
  want=$'\nVerifying program file...\nProgram file verified.\nkavor: cannot show the screen: '"$why"$'.\n[exit 5]'
  [[ $pane == "$want" ]] || e2e_fail "TERM=$term: the pane shows something else"
  e2e_stop
done
