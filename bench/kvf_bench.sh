#!/usr/bin/env bash
# KVF's start-to-exec time against what a batch file would do by hand: `cksum`
# of the same program plus `grep -F` of its name in the Archive. The program
# (256 KiB) has the last of 20,000 records. The command interpreter is a
# probe (bench/exec_probe.cpp) that notes the moment it starts: KVF's time
# runs from its start to that moment. Both sides are started the same number
# of times from this shell, interleaved.
# Prints the times per run and the ratio KVF / reference (at most 1: KVF is
# as fast or faster). A second pair times the program's own start: the
# probe is the checked program (it has the Archive's last record too), COMSPEC
# unset, so that KVF starts the probe's sealed copy itself, against
# `sh -c PROBE` alone; both are started straight from this shell, with
# COMSPEC unset for the whole run. KVF reads the program once into its
# sealed copy, which it checks and runs; with AGAINST=REV the kvf of that
# commit (one that ran the file itself: no copy) is timed beside it on both
# pairs, for the cost of the copy.
# Usage: [AGAINST=REV] bench/kvf_bench.sh [records] [runs] [program KiB]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
records=${1:-20000}
runs=${2:-200}
program_kib=${3:-256}
build="$root/build/kvf-release"

cmake --preset release -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target kvf >/dev/null
kvf="$build/kvf"
other=""
if [[ -n ${AGAINST:-} ]]; then
  other_src="$root/build/kvf-against-src"
  rm -rf "$other_src" && mkdir -p "$other_src"
  git -C "$root" archive "$AGAINST" | tar -x -C "$other_src"
  cmake --preset release -S "$other_src" -B "$root/build/kvf-against" >/dev/null
  cmake --build "$root/build/kvf-against" -j2 --target kvf >/dev/null
  other="$root/build/kvf-against/kvf"
fi

# Only the first pair names an interpreter, for its own command.
unset COMSPEC
work=$(mktemp -d /tmp/kvfbXXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Static, so that the probe's own start costs as little as possible.
c++ -O2 -static -o probe "$root/bench/exec_probe.cpp"
head -c $((program_kib * 1024)) /dev/urandom >PROG.EXE
chmod 755 PROG.EXE
# The Archive at speed 5: 19,999 other records, then the program's with a
# wrong CRC; U through a pipe writes the right one.
perl -e '
  my ($records, $prog) = @ARGV;
  open(my $f, ">", "CRC.CHK") or die;
  print $f "\x05";
  for my $i (1 .. $records - 1) {
    printf $f "%s/D%02d/F%05d.EXE %-6u\n", "/data/tree", $i % 100, $i, $i % 65536;
  }
  printf $f "%s %-6u\n", $prog, 0;' "$records" "$work/PROG.EXE"
echo u | "$kvf" /f PROG.EXE >/dev/null
cp probe PROBE.EXE
printf '%s %-6u\n' "$work/PROBE.EXE" 0 >>CRC.CHK
echo u | "$kvf" /f PROBE.EXE >/dev/null
COMSPEC="$work/probe" "$kvf" /f PROG.EXE A B >check.out 2>/dev/null
# No /COMMAND.COM on this system: it passes by being absent, and says so.
[[ $(cat check.out) == $'\n/COMMAND.COM not found on disk.' ]] || {
  echo "kvf does not pass the program:" >&2
  cat check.out >&2
  exit 1
}

kvf_ns=0
ref_ns=0
other_ns=0
start_ns=0
other_start_ns=0
sh_ns=0
# The times come from the shell's own clock, $EPOCHREALTIME, which starts no
# process of its own.
for ((i = 0; i < runs; i++)); do
  t0=${EPOCHREALTIME/[.,]/}000
  COMSPEC="$work/probe" "$kvf" /f PROG.EXE A B >/dev/null 2>exec.ns
  t1=${EPOCHREALTIME/[.,]/}000
  cksum PROG.EXE >/dev/null
  grep -F "$work/PROG.EXE" CRC.CHK >/dev/null
  t2=${EPOCHREALTIME/[.,]/}000
  kvf_ns=$((kvf_ns + $(cat exec.ns) - t0))
  ref_ns=$((ref_ns + t2 - t1))
  if [[ -n $other ]]; then
    t0=${EPOCHREALTIME/[.,]/}000
    COMSPEC="$work/probe" "$other" /f PROG.EXE A B >/dev/null 2>exec.ns
    other_ns=$((other_ns + $(cat exec.ns) - t0))
  fi
  t0=${EPOCHREALTIME/[.,]/}000
  "$kvf" /f PROBE.EXE A B >/dev/null 2>exec.ns
  start_ns=$((start_ns + $(tail -n 1 exec.ns) - t0))
  if [[ -n $other ]]; then
    t0=${EPOCHREALTIME/[.,]/}000
    "$other" /f PROBE.EXE A B >/dev/null 2>exec.ns
    other_start_ns=$((other_start_ns + $(tail -n 1 exec.ns) - t0))
  fi
  t0=${EPOCHREALTIME/[.,]/}000
  sh -c "$work/PROBE.EXE A B" 2>exec.ns
  sh_ns=$((sh_ns + $(cat exec.ns) - t0))
done
echo "program of $program_kib KiB, $runs runs of each"
printf 'kvf /f (start to exec)     %8.3f ms\n' "$(echo "$kvf_ns / $runs / 1000000" | bc -l)"
printf 'cksum + grep -F            %8.3f ms\n' "$(echo "$ref_ns / $runs / 1000000" | bc -l)"
printf 'ratio kvf / reference      %8.2f\n' "$(echo "$kvf_ns / $ref_ns" | bc -l)"
printf 'kvf /f PROBE (to its start) %7.3f ms\n' "$(echo "$start_ns / $runs / 1000000" | bc -l)"
printf 'sh -c PROBE (to its start) %7.3f ms\n' "$(echo "$sh_ns / $runs / 1000000" | bc -l)"
printf 'ratio kvf / sh -c          %8.2f\n' "$(echo "$start_ns / $sh_ns" | bc -l)"
if [[ -n $other ]]; then
  printf 'kvf of %-12s (no copy) %8.3f ms\n' "$AGAINST" "$(echo "$other_ns / $runs / 1000000" | bc -l)"
  printf 'ratio kvf / that kvf       %8.2f\n' "$(echo "$kvf_ns / $other_ns" | bc -l)"
  printf 'that kvf /f PROBE (start)  %8.3f ms\n' "$(echo "$other_start_ns / $runs / 1000000" | bc -l)"
  printf 'ratio that kvf / sh -c     %8.2f\n' "$(echo "$other_start_ns / $sh_ns" | bc -l)"
else
  echo "(with the sealed copy; AGAINST=REV times a kvf without it beside)"
fi
