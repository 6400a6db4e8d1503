#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the fuzz targets for SECONDS each, from their seed corpora (tests/fuzz/corpus/TARGET,
# copied to a scratch folder so that the tree's corpus grows only when asked), with their
# dictionaries (tests/fuzz/dict/TARGET.dict) and memory limits: a single allocation over
# 64 MB is a fault (a size taken from the input unchecked), and so is 2 GB in all. A crash,
# a hang (30 s) or such an allocation is kept as a reproducer under build/fuzz/TARGET/ and
# named; the exit status is 1 when any target found one.
#
#   scripts/fuzz.sh [options] SECONDS [TARGET...]   (TARGET: every one under tests/fuzz/corpus)
#     --merge      add the inputs that reach new code to the tree's corpus (libFuzzer -merge=1)
#     --keep-going go on after a find (libFuzzer -fork=1 -ignore_crashes=1 ...): every find kept
#     --jobs N     targets run at once (default: half the cores, at most 8)
#     --runs N     stop a target after N inputs, if its time has not run out first
#     --seed N     the fuzzer's random seed (default: a new one each run)
#     --bin DIR    where the fuzz_* programs are (default build/bin, built if needed)
#     --no-build   take the programs as they are
# Reproduce a finding: build/bin/fuzz_TARGET build/fuzz/TARGET/crash-...
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

merge=0
keep_going=0
jobs=$(($(nproc) / 2))
jobs=$((jobs > 8 ? 8 : jobs < 1 ? 1 : jobs))
runs=""
seed=""
bin="$root/build/bin"
build=1
while [[ $# -gt 0 && "$1" == --* ]]; do
  case "$1" in
    --merge) merge=1 ;;
    --keep-going) keep_going=1 ;;
    --jobs) jobs="$2"; shift ;;
    --runs) runs="$2"; shift ;;
    --seed) seed="$2"; shift ;;
    --bin) bin="$2"; shift ;;
    --no-build) build=0 ;;
    *) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ ]]; then
  sed -n '3,18p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
seconds="$1"
shift
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for dir in "$root"/tests/fuzz/corpus/*/; do
    targets+=("$(basename "$dir")")
  done
fi
for t in "${targets[@]}"; do
  if [[ ! -d "$root/tests/fuzz/corpus/$t" || ! -f "$root/tests/fuzz/dict/$t.dict" ]]; then
    echo "fuzz.sh: $t has no corpus or dictionary under tests/fuzz" >&2
    exit 2
  fi
done

if [[ $build -eq 1 ]]; then
  if ! built=$(cd "$root" && cmake --preset default 2>&1 &&
    cmake --build --preset default -j 4 --target "${targets[@]/#/fuzz_}" 2>&1); then
    echo "$built" >&2
    exit 2
  fi
fi

out="$(cd "$bin/.." && pwd)/fuzz"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/kestrace-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# One target: its log and reproducers in $out/TARGET, a line of result, status 1 on a find.
run_one() {
  local t="$1"
  local program="$bin/fuzz_$t"
  local corpus="$scratch/$t"
  local dir="$out/$t"
  local log="$scratch/$t.log" # this run's own, though another run of the target goes on
  mkdir -p "$corpus" "$dir"
  cp "$root/tests/fuzz/corpus/$t"/* "$corpus"/
  local seeds
  seeds=$(ls "$corpus" | wc -l)
  local limits=(-rss_limit_mb=2048 -malloc_limit_mb=64 -timeout=30)
  local args=("${limits[@]}" -max_total_time="$seconds" -dict="$root/tests/fuzz/dict/$t.dict"
    -artifact_prefix="$dir/" -print_final_stats=1)
  [[ -n "$runs" ]] && args+=(-runs="$runs")
  [[ -n "$seed" ]] && args+=(-seed="$seed")
  [[ $keep_going -eq 1 ]] && args+=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  local status=0
  touch "$scratch/$t.start"
  "$program" "${args[@]}" "$corpus" >"$log" 2>&1 || status=$?
  cp "$log" "$dir/fuzz.log"
  local found
  found=$(find "$dir" -maxdepth 1 -type f -newer "$scratch/$t.start" \( -name 'crash-*' -o \
    -name 'oom-*' -o -name 'timeout-*' -o -name 'leak-*' \) | sort | tr '\n' ' ')
  if [[ $status -ne 0 || -n "$found" ]]; then
    echo "fuzz_$t: FOUND (status $status): ${found:-no reproducer written}"
    grep -m 3 -E '^==[0-9]+==ERROR|^SUMMARY|runtime error|ERROR: libFuzzer' "$log" | sed 's/^/  /' || true
    echo "  log: $dir/fuzz.log"
    return 1
  fi
  local executed coverage
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  executed=${executed:-$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#' || true)}
  coverage=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2 || true)
  echo "fuzz_$t: no find in ${executed:-?} inputs, ${coverage:-?} edges, corpus $seeds -> $(ls "$corpus" | wc -l)"
  if [[ $merge -eq 1 ]]; then
    "$program" "${limits[@]}" -merge=1 "$root/tests/fuzz/corpus/$t" "$corpus" >>"$dir/fuzz.log" 2>&1
    echo "  merged into tests/fuzz/corpus/$t: $(ls "$root/tests/fuzz/corpus/$t" | wc -l) files"
  fi
}

failed=0
running=0
for t in "${targets[@]}"; do
  if [[ $running -ge $jobs ]]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_one "$t" &
  running=$((running + 1))
done
while [[ $running -gt 0 ]]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
