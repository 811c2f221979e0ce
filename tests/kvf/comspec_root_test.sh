#!/usr/bin/env bash
# COMSPEC's spellings of the root's COMMAND.COM through the real kvf, with
# /COMMAND.COM absent, checked, and changed. The root is a scratch tmpfs of a
# private mount namespace, entered by chroot: the machine's own root is never
# written. Skipped, with a line that says why, where that cannot be had.
# Usage: comspec_root_test.sh KVF
set -euo pipefail
kvf=$(realpath "$1")

if [[ ${1:-} != --inside ]] && [[ ${2:-} != --inside ]]; then
  if [[ $(id -u) != 0 ]] || ! unshare -m --propagation private true 2>/dev/null; then
    echo "SKIP: no private mount namespace here (needs root and unshare -m)"
    exit 77
  fi
  exec unshare -m --propagation private bash "$0" "$kvf" --inside
fi

root=$(mktemp -d /tmp/kvf-root-XXXXXX)
trap 'umount -R "$root" 2>/dev/null || true; rmdir "$root"' EXIT
mount -t tmpfs tmpfs "$root"
for d in usr etc dev proc; do
  mkdir "$root/$d"
  mount --rbind "/$d" "$root/$d"
done
for l in bin lib lib64 sbin; do [[ -L /$l ]] && ln -s "$(readlink /$l)" "$root/$l"; done
mkdir -p "$root/tmp" "$root/w" "$root$(dirname "$kvf")"
mount --bind "$(dirname "$kvf")" "$root$(dirname "$kvf")"

chroot "$root" bash -s "$kvf" <<'INSIDE'
set -euo pipefail
kvf=$1
cd /w
failures=0
rows=0
printf '#!/bin/sh\necho x >>/w/RUNS\n' >X.EXE
chmod 755 X.EXE
interpreter() { # FILE TAG
  printf '#!/bin/sh\necho %s >>/w/RUNS\nexec /bin/sh "$@"\n' "$2" >"$1"
  chmod 755 "$1"
}
interpreter /COMMAND.COM checked
printf '\001/COMMAND.COM 0     \n/w/X.EXE 0     \n' >CRC.CHK
# U answers the interpreter's alert, then the program's.
echo u | "$kvf" /f X.EXE >/dev/null
echo u | "$kvf" /f X.EXE >/dev/null
cp /COMMAND.COM /w/CHECKED.COM
ln -s /COMMAND.COM /w/LINK.COM
absent=$'\n/COMMAND.COM not found on disk.'
alert=$'\n!!! ALERT !!!   This file has been modified : /COMMAND.COM\n\nPress U to Update crc, D to delete file, any other key to abort.'

check() { # STATE COMSPEC WANT-OUT WANT-RUNS
  rm -f RUNS
  rows=$((rows + 1))
  local out runs=""
  if [[ $2 == unset ]]; then
    out=$(env -u COMSPEC "$kvf" /f X.EXE </dev/null; printf .)
  else
    out=$(COMSPEC=$2 "$kvf" /f X.EXE </dev/null; printf .)
  fi
  out=${out%.}
  [[ -f RUNS ]] && runs=$(cat RUNS)
  if [[ $out != "$3" || $runs != "$4" ]]; then
    printf 'FAIL: %s, COMSPEC %q\n  out %q (want %q)\n  runs %q (want %q)\n' "$1" "$2" "$out" "$3" "$runs" "$4"
    failures=$((failures + 1))
  fi
}
spellings=(/COMMAND.COM /./COMMAND.COM //COMMAND.COM /tmp/../COMMAND.COM /w/LINK.COM
  /./command.com 'C:\COMMAND.COM' 'c:\command.com' ../COMMAND.COM)

# Checked, with an unchecked twin beside it: the checked one starts.
interpreter /command.com twin
for s in "${spellings[@]}"; do check checked "$s" "" $'checked\nx'; done
for s in unset ""; do check checked "$s" "" x; done
check "checked, another interpreter" /w/CHECKED.COM "" $'checked\nx'

# Changed: the interpreter's check refuses, nothing runs by any name.
interpreter /COMMAND.COM changed
for s in "${spellings[@]}" unset; do check changed "$s" "$alert" ""; done

# Absent (the twin stays): nothing starts by any spelling of the root's name.
rm /COMMAND.COM
for s in "${spellings[@]}"; do
  check absent "$s" "$absent"$'\nCannot start the command interpreter '"$s." ""
done
for s in unset ""; do check absent "$s" "$absent" x; done

echo "$rows rows, $failures failed"
[[ $failures == 0 ]] && echo PASS
exit $((failures > 0))
INSIDE
