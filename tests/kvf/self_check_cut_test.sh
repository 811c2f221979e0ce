#!/usr/bin/env bash
# KVF's self-check reads the file its argv[0] names, which need not be the
# program running. While another process cuts that file shorter and puts it
# back again and again, each start says one of its messages and ends with
# its own exit code: no start dies of a signal. Bounded by time.
set -euo pipefail
kvf=$(realpath "$1")
seconds=${2:-3}
work=$(mktemp -d /tmp/kvf-cut-XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
cp "$kvf" whole
cp whole named
# The named file, cut to a few bytes and made whole again, in place.
(
  while :; do
    truncate -s 4096 named
    cat whole >named
  done
) &
starts=0
end=$((SECONDS + seconds))
while ((SECONDS < end)); do
  set +e
  # Run the real program under the other file's name.
  out=$(bash -c 'exec -a "$0" "$1" /x' "$work/named" "$kvf" 2>&1 </dev/null)
  code=$?
  set -e
  starts=$((starts + 1))
  if ((code >= 128)); then
    echo "FAIL: start $starts died of signal $((code - 128)); it said: $out"
    exit 1
  fi
  case $out in
    $'\nSwitch error; use /f FILENAME' | $'\nProgram file altered; aborting...' | $'\nCannot find program file') ;;
    *)
      echo "FAIL: start $starts said: $out (exit code $code)"
      exit 1
      ;;
  esac
done
echo "PASS ($starts starts)"
