#!/usr/bin/env bash
# The real kvf and `kavor /f` run only the bytes they checked: while one
# process rewrites the program in place with another content and another
# renames other files over it, launches go on for a fixed time. No run may be
# of any content but the checked one. Usage: launch_race_test.sh KVF KAVOR [SECONDS]
set -euo pipefail
kvf=$(realpath "$1")
kavor=$(realpath "$2")
seconds=${3:-8}
work=$(mktemp -d /tmp/kvf-race-XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
failures=0

# Two programs of one length, each noting its own word when it runs.
printf '#!/bin/sh\necho good >>%s/RUNS\n' "$work" >GOOD
printf '#!/bin/sh\necho evil >>%s/RUNS\n' "$work" >EVIL
chmod 755 GOOD EVIL
cp GOOD X.EXE
# The Archive at speed 1 (every byte counts); U writes the program's CRC.
printf '\001/COMMAND.COM 0     \n%s/X.EXE 0     \n' "$work" >CRC.CHK
echo u | "$kvf" /f X.EXE >/dev/null
"$kvf" /f X.EXE </dev/null >/dev/null
[[ $(cat RUNS) == good ]] || { echo "FAIL: the checked program does not run"; exit 1; }

race() { # NAME COMMAND...
  local name=$1
  shift
  rm -f RUNS
  cp GOOD X.EXE
  # In place: whatever file has the name, truncated and written again, one
  # content, then the other.
  perl -e 'use Fcntl; my ($g, $e) = map { local $/; open(my $f, "<", $_); <$f> } @ARGV;
    while (1) { for my $t ($e, $g) {
    sysopen(my $f, "X.EXE", O_WRONLY | O_TRUNC) or next; syswrite($f, $t); close $f;
    select(undef, undef, undef, 0.001) } }' \
    GOOD EVIL 2>/dev/null &
  local writer=$!
  # Over the name: whole files renamed onto it.
  perl -e 'my ($g, $e) = map { local $/; open(my $f, "<", $_); <$f> } @ARGV;
    while (1) { for my $t ($e, $g) {
    open(my $f, ">", "R.TMP") or next; print $f $t; close $f; chmod 0755, "R.TMP";
    rename "R.TMP", "X.EXE"; select(undef, undef, undef, 0.003) } }' GOOD EVIL 2>/dev/null &
  local renamer=$!
  local launches=0
  local end=$((SECONDS + seconds))
  while ((SECONDS < end)); do
    "$@" /f X.EXE </dev/null >/dev/null 2>&1 || true
    launches=$((launches + 1))
  done
  kill "$writer" "$renamer"
  wait "$writer" "$renamer" 2>/dev/null || true
  touch RUNS
  local good other
  good=$(grep -c '^good$' RUNS || true)
  other=$(grep -vc '^good$' RUNS || true)
  echo "$name: $launches launches, $good runs of the checked program, $other of anything else"
  [[ $other == 0 ]] || { echo "FAIL: $name ran content that was never checked"; failures=$((failures + 1)); }
  [[ $good -gt 0 ]] || { echo "FAIL: $name: no launch passed during the race"; failures=$((failures + 1)); }
  [[ $launches -ge 10 ]] || { echo "FAIL: $name: too few launches to race"; failures=$((failures + 1)); }
}

race kvf "$kvf"
race "kavor /f" "$kavor"

[[ $failures == 0 ]] && echo PASS
exit $((failures > 0))
