#!/usr/bin/env bash
# Verify over a tree of 20,000 small files against re-checking the same files
# with `find DIR -type f -exec cksum {} +`. The release KAVOR runs in a
# private tmux pane; a Verify is timed from its key to its end line. Prints
# the times and the ratio cksum / Verify (1 or more: Verify is at least as
# fast). Usage: bench/verify_bench.sh [files]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
files=${1:-20000}
build="$root/build/verify-release"

cmake --preset release -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target kavor >/dev/null

work=$(mktemp -d /tmp/kvbXXXXXX)
socket="kavor-verify-bench-$$"
bench_tmux() { tmux -L "$socket" "$@"; }
trap 'bench_tmux kill-server 2>/dev/null || true; rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"; rm -rf "$work"' EXIT

# 100 directories, small files of 512 bytes to 16 KiB, always the same tree.
tree="$work/t"
perl -e '
  my ($tree, $files) = @ARGV;
  srand(20000);
  my $pool = join("", map { chr(int(rand(256))) } 1 .. 1 << 20);
  mkdir $tree;
  for my $i (0 .. $files - 1) {
    my $dir = sprintf("%s/D%02d", $tree, $i % 100);
    mkdir $dir;
    my $ext = ($i % 2) ? "COM" : "EXE";
    my $length = 512 + int(rand(16384 - 512));
    open(my $f, ">", sprintf("%s/F%05d.%s", $dir, $i, $ext)) or die;
    print $f substr($pool, int(rand((1 << 20) - $length)), $length);
    close $f;
  }' "$tree" "$files"

pane() { bench_tmux capture-pane -p -t bench; }
now() { date +%s.%N; }

# wait_for TEXT SECONDS
wait_for() {
  local deadline
  deadline=$(echo "$(now) + $2" | bc)
  until pane | grep -qF -- "$1"; do
    (($(echo "$(now) > $deadline" | bc))) && { echo "timed out waiting for: $1" >&2; pane >&2; exit 1; }
    sleep 0.01
  done
}

# One timed Verify: from the key to the end line (the old end line is first
# seen to go, as the window is cleared at the start).
time_verify() {
  local start i
  start=$(now)
  bench_tmux send-keys -t bench v
  for ((i = 0; i < 200; i++)); do
    pane | grep -qF "* End *" || break
    sleep 0.01
  done
  wait_for "* End *" 600
  echo "$(now) - $start" | bc
}

time_no_archive() {
  local start
  start=$(now)
  bench_tmux send-keys -t bench v
  wait_for "Impossible to open CRCs file" 60
  echo "$(now) - $start" | bc
}

time_cksum() {
  local start
  start=$(now)
  find "$tree" -type f -exec cksum {} + >/dev/null
  echo "$(now) - $start" | bc
}

best() { printf '%s\n' "$@" | sort -g | head -1; }

echo "Verify over $files files against find -exec cksum (best of 3 each)"
for speed in 5 1; do
  printf '%-40s%-40s'"\\x0$speed"'%-75s' "$tree" "CRC.CHK" "EXECOM" >"$work/kavor.cfg"
  bench_tmux -f /dev/null new-session -d -s bench -x 80 -y 25 -c "$work" "$build/kavor"
  bench_tmux set-option -t bench status off >/dev/null
  wait_for "To make a selection" 30
  bench_tmux send-keys -t bench w
  wait_for "* End *" 600

  time_cksum >/dev/null  # the same warm cache for both
  # What the timing itself costs (the key through tmux, a frame, reading the
  # pane back) is a Verify that finds no Archive, timed to its message.
  verify_times=()
  cksum_times=()
  empty_times=()
  for _ in 1 2 3; do
    verify_times+=("$(time_verify)")
    cksum_times+=("$(time_cksum)")
    mv "$work/CRC.CHK" "$work/full.chk"
    empty_times+=("$(time_no_archive)")
    mv "$work/full.chk" "$work/CRC.CHK"
  done
  pane | grep -qF ">>>>>>>" && { echo "an unexpected alert" >&2; exit 1; }
  bench_tmux send-keys -t bench q
  sleep 0.5
  bench_tmux kill-server 2>/dev/null || true
  rm -f "$work/CRC.CHK" "$work/kavor.cfg"

  v=$(best "${verify_times[@]}")
  c=$(best "${cksum_times[@]}")
  e=$(best "${empty_times[@]}")
  net=$(echo "$v - $e" | bc -l)
  printf 'speed %d: Verify %.3f s (timing overhead %.3f s, net %.3f s), find -exec cksum %.3f s\n' \
    "$speed" "$v" "$e" "$net" "$c"
  printf 'speed %d: ratio cksum/Verify %.2f as timed, %.2f net of the overhead\n' \
    "$speed" "$(echo "$c / $v" | bc -l)" "$(echo "$c / $net" | bc -l)"
done
