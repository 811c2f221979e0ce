#!/usr/bin/env bash
# Runs the fuzz targets of the fuzz build (cmake --preset fuzz && cmake
# --build --preset fuzz) from their committed seeds and dictionaries, and
# prints the executions of each. Fails when a target found an input that
# breaks a promise; the input is kept in build/fuzz/findings/TARGET/.
#
#   fuzz/run.sh [--seconds S | --budget W] [--jobs J] [--runs N] [TARGET...]
#
# Short form (no --runs): every target at once, each for S seconds
# (default 45), at most J (default: the cores) running at a time; with
# --budget, each gets the share of W seconds of wall time that lets all of
# them end within it (at most 45 s each).
# Long form (--runs N): one target after the other, each with J workers,
# until N executions or S seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD
seconds=45
jobs=$(nproc 2>/dev/null || echo 2)
runs=""
budget=""
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --budget) budget=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
# Absolute paths: the targets that work on files move into their own
# drive root.
build=$here/build/fuzz
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzzer.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
if [ -n "$budget" ] && [ -z "$runs" ]; then
  waves=$(( (${#targets[@]} + jobs - 1) / jobs ))
  seconds=$(( budget / waves ))
  [ "$seconds" -le 45 ] || seconds=45
  [ "$seconds" -ge 5 ] || seconds=5
fi

# run_target TARGET: one run; its log in build/fuzz/logs/TARGET.log.
run_target() {
  local t=$1 corpus=$build/corpus/$1 findings=$build/findings/$1
  rm -rf "$findings"  # a finding is this run's, not one of a run before
  mkdir -p "$corpus" "$findings" "$build/logs"
  local options=(-max_total_time="$seconds" -timeout=10 -max_len=4096 -print_final_stats=1
                 -dict="$here/fuzz/$t.dict" -artifact_prefix="$findings/")
  if [ -n "$runs" ]; then options+=(-fork="$jobs" -runs="$runs"); fi
  local begin=$(date +%s) status=0
  "$build/fuzzers/$t" "${options[@]}" "$corpus" "$here/fuzz/corpus/$t" >"$build/logs/$t.log" 2>&1 ||
    status=$?
  echo $(( $(date +%s) - begin )) >"$build/logs/$t.seconds"
  return "$status"
}

# executions TARGET: the count the log reports.
executions() {
  local log=$build/logs/$1.log n
  n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ -n "$n" ] || n=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -1)
  echo "${n:-0}"
}

declare -A status
start_all=$(date +%s)
if [ -n "$runs" ]; then
  for t in "${targets[@]}"; do
    status[$t]=0
    run_target "$t" || status[$t]=$?
  done
else
  declare -A pid_of
  running=0
  for t in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
    run_target "$t" & pid_of[$t]=$!
    running=$((running + 1))
  done
  for t in "${targets[@]}"; do
    status[$t]=0
    wait "${pid_of[$t]}" || status[$t]=$?
  done
fi

failed=0
printf '%-22s %14s %10s %9s  %s\n' target executions exec/s seconds result
for t in "${targets[@]}"; do
  n=$(executions "$t")
  s=$(cat "$build/logs/$t.seconds")
  [ "$s" -gt 0 ] || s=1
  result=ok
  if [ "${status[$t]}" -ne 0 ] || [ -n "$(ls -A "$build/findings/$t")" ]; then
    result="FINDING (exit ${status[$t]}), see $build/findings/$t and $build/logs/$t.log"
    failed=1
  fi
  printf '%-22s %14s %10s %9s  %s\n' "$t" "$n" "$((n / s))" "$s" "$result"
done
echo "fuzzing took $(( $(date +%s) - start_all )) s of wall time"
if [ "$failed" -ne 0 ]; then
  for t in "${targets[@]}"; do
    if [ "${status[$t]}" -ne 0 ]; then
      echo "--- $t:" >&2
      grep -A12 -m1 -E "broken promise|ERROR:" "$build/logs/$t.log" >&2 || tail -20 "$build/logs/$t.log" >&2
    fi
  done
  exit 1
fi
