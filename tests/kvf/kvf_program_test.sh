#!/usr/bin/env bash
# The real kvf, stamped by the build: command lines with their exact standard
# output and exit codes, the alert answered through a pipe, a changed kvf,
# and a file renamed over the checked one while kvf launches it.
set -euo pipefail
kvf=$(realpath "$1")
work=$(mktemp -d /tmp/kvf-test-XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
failures=0

# A program that notes each run with its arguments in RUNS.
program() { # NAME TAG
  printf '#!/bin/sh\nprintf %%s %s >> %s/RUNS\nfor a in "$@"; do printf " [%%s]" "$a"; done >> %s/RUNS\necho >> %s/RUNS\n' \
    "$2" "$work" "$work" "$work" >"$1"
  chmod 755 "$1"
}
# The Archive at speed 1: the speed byte, then "path crc" records. The CRCs
# come from kvf itself: a record with CRC 0 draws the alert, and U writes the
# right one.
archive_of() { # PATHS...
  printf '\001' >CRC.CHK
  for p in "$@"; do printf '%s %-6u\n' "$p" 0 >>CRC.CHK; done
  for p in "$@"; do [[ $p == /COMMAND.COM ]] || echo u | "$kvf" /f "$p" >/dev/null; done
}
# check NAME EXPECTED-STDOUT EXPECTED-CODE EXPECTED-RUNS -- kvf ARGS...
check() {
  local name=$1 want_out=$2 want_code=$3 want_runs=$4
  shift 5
  rm -f RUNS
  local out code=0
  "$kvf" "$@" </dev/null >out.txt || code=$?
  out=$(cat out.txt; printf x)
  out=${out%x}
  local runs=""
  [[ -f RUNS ]] && runs=$(cat RUNS)
  if [[ "$out" != "$want_out" || "$code" != "$want_code" || "$runs" != "$want_runs" ]]; then
    echo "FAIL: $name"
    printf '  stdout %q (want %q)\n  code %s (want %s)\n  runs %q (want %q)\n' \
      "$out" "$want_out" "$code" "$want_code" "$runs" "$want_runs"
    failures=$((failures + 1))
  fi
}

program X.EXE x
mkdir UTIL && program UTIL/Y.EXE y
archive_of /COMMAND.COM "$work/X.EXE" "$work/UTIL/Y.EXE"
absent=$'\n/COMMAND.COM not found on disk.'

check "no argument" $'\nSwitch error; use KVF /f FILENAME' 0 "" -- 
check "another switch" $'\nSwitch error; use /f FILENAME' 5 "" -- /x
check "/f alone" $'\nArgument count incorrect' 5 "" -- /f
check "a word, then /f" $'\nSwitch error; use /f FILENAME'"$absent" 0 "x" -- PROG /f X.EXE
check "no /f" $'\nSwitch error; use /f FILENAME' 0 "" -- PROG
check "arguments" "$absent" 0 "x [A] [B]" -- /F X.EXE A B
check "arguments with shell syntax" "$absent" 0 "x [a b] [\$HOME] [;] [|] [\`id\`] ['q'] [/x]" \
  -- /f X.EXE "a b" '$HOME' ';' '|' '`id`' "'q'" /x
check "backslashes" "$absent" 0 "y" -- /f 'UTIL\Y.EXE'
check "lower case" "$absent" 0 "y" -- /f util/y.exe
check "dot components" "$absent" 0 "y" -- /f ./UTIL/../UTIL/./Y.EXE
check "missing" "$absent"$'\nNOPE.EXE not found on disk.' 0 "" -- /f NOPE.EXE
check "too long" "$absent"$'\nCommand line too long; nothing is run.' 0 "" -- /f X.EXE "$(printf '%060d' 0)"

# A changed program: refused; the alert is answered by one byte of a pipe,
# and the end of the input is any other key.
cp X.EXE X.SAVE
printf '\n# changed\n' >>X.EXE
alert=$'\n!!! ALERT !!!   This file has been modified : '"$work/X.EXE"$'\n\nPress U to Update crc, D to delete file, any other key to abort.'
check "changed, end of input" "$absent$alert" 0 "" -- /f X.EXE
out=$(echo u | "$kvf" /f X.EXE) || true
[[ "$out" == "$absent$alert"$'\nNew CRC written.' ]] || { echo "FAIL: U through a pipe: $out"; failures=$((failures + 1)); }
check "after U" "$absent" 0 "x" -- /f X.EXE
cp X.SAVE X.EXE
echo u | "$kvf" /f X.EXE >/dev/null

# A configuration naming another Archive.
printf '%-40s%-40s\001' / OTHER.CHK >kavor.cfg
printf '\001' >OTHER.CHK
check "another Archive" "$absent"$'\n'"X.EXE not found in archive." 0 "" -- /f X.EXE
rm -f kavor.cfg OTHER.CHK

# Our last message comes before the program's first line, on a file and
# through a pipe alike.
printf '#!/bin/sh\necho first line\n' >SAYS.EXE
chmod 755 SAYS.EXE
printf '%s/SAYS.EXE 0     \n' "$work" >>CRC.CHK
echo u | "$kvf" /f SAYS.EXE >/dev/null
"$kvf" /f SAYS.EXE </dev/null >order.out
[[ $(cat order.out; printf x) == "$absent"$'first line\nx' ]] || { echo "FAIL: order on a file: $(cat order.out)"; failures=$((failures + 1)); }
out=$("$kvf" /f SAYS.EXE </dev/null | cat; printf x)
[[ $out == "$absent"$'first line\nx' ]] || { echo "FAIL: order through a pipe: $out"; failures=$((failures + 1)); }

# A changed kvf refuses to run anything.
cp "$kvf" kvf.changed
printf 'x' | dd of=kvf.changed bs=1 seek=1000 conv=notrunc status=none
out=$(./kvf.changed /f X.EXE; printf x) || true
[[ "$out" == $'\nProgram file altered; aborting...x' ]] || { echo "FAIL: changed kvf: $out"; failures=$((failures + 1)); }

# Swap: while another file is renamed over X.EXE again and again, kvf
# launches it for a few seconds; the other file never runs.
program UNVERIFIED.SRC unverified
rm -f RUNS
(
  while :; do
    cp X.SAVE V.TMP && mv -f V.TMP X.EXE
    cp UNVERIFIED.SRC U.TMP && mv -f U.TMP X.EXE
  done
) &
swapper=$!
launches=0
deadline=$((SECONDS + 5))
while ((SECONDS < deadline || launches < 5)); do
  "$kvf" /f X.EXE </dev/null >>swap.out
  launches=$((launches + 1))
done
kill $swapper
wait $swapper 2>/dev/null || true
touch RUNS
unverified=$(grep -c '^unverified' RUNS || true)
verified=$(grep -c '^x' RUNS || true)
[[ $unverified == 0 ]] || { echo "FAIL: the unverified file ran $unverified times"; failures=$((failures + 1)); }
echo "swap: $verified verified runs of $launches launches, $unverified unverified"
[[ $verified -gt 0 ]] || { echo "FAIL: no request passed during the swaps"; failures=$((failures + 1)); }

[[ $failures == 0 ]] && echo PASS
exit $((failures > 0))
