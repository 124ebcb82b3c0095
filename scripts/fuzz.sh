#!/usr/bin/env bash
# Runs every fuzzer in BIN for FUZZ_SECONDS each (default 60), starting from
# its corpus in fuzz/corpus/NAME; new inputs go to a scratch folder.
# FUZZ_PARALLEL=N runs up to N fuzzers at once, one core each (default 1).
# A crash leaves its input in build-fuzz/crashes/ and fails the run; once
# the fault is fixed, the input belongs in fuzz/regressions/NAME/, which
# ctest replays beside the corpus. With FUZZ_MERGE=1 the corpus is merged
# afterwards: the hand-made seeds (files not named by a hash) stay, and of
# the rest only the inputs that reach new edges, the smallest first.
#
# The table at the end gives each fuzzer's executions, executions per second
# and result, from libFuzzer's final statistics.
set -euo pipefail
bin=${1:-build-fuzz/bin}
seconds=${FUZZ_SECONDS:-60}
parallel=${FUZZ_PARALLEL:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz/fuzz-work"
crashes="$root/build-fuzz/crashes"
mkdir -p "$out" "$crashes"

# Options of one fuzzer beyond the common ones. An Open's cost grows with
# the entries of its input, and each entry may claim a value far beyond the
# end of the file that is rendered all the same, up to 64 KiB of text: the
# full Open takes inputs of 1 KiB, which reach as much of it as larger ones
# in the same time, and weights inputs by their speed, so that the slowest
# do not take over the run. The walk without rendering takes 4 KiB.
options_of() {
  case "$1" in
    open_fuzz) echo "-max_len=1024 -entropic_scale_per_exec_time=1" ;;
    open_walk_fuzz | report_fuzz) echo "-max_len=4096" ;;
    record_fuzz) echo "-max_len=1024 -entropic_scale_per_exec_time=1" ;;
    *) echo "" ;;
  esac
}

# Seed folders of one fuzzer beyond its own corpus: the record of an Open
# starts from every input the Open's fuzzer keeps.
seeds_of() {
  case "$1" in
    record_fuzz) echo "$root/fuzz/corpus/open_fuzz" ;;
    *) echo "" ;;
  esac
}

# Merges new coverage into the corpus of $1 from its scratch folder. By
# edges alone: the corpus keeps inputs that together reach every edge
# reached, a few hundred KiB, and a minute of fuzzing from it finds most of
# the finer features (hit counts) again.
merge_corpus() {
  local name=$1 corpus="$root/fuzz/corpus/$1" work="$out/$1"
  local merged="$out/$name.merged"
  rm -rf "$merged"
  mkdir -p "$merged"
  find "$corpus" -maxdepth 1 -type f -regextype posix-extended ! -regex '.*/[0-9a-f]{40}' -exec cp {} "$merged/" \;
  # shellcheck disable=SC2046
  "$bin/$name" -merge=1 -use_counters=0 $(options_of "$name") "$merged" "$corpus" "$work" \
    >>"$out/$name.log" 2>&1 || return 1
  find "$corpus" -maxdepth 1 -type f -delete
  cp "$merged"/* "$corpus/"
}

run_one() {
  local name=$1
  local work="$out/$name" log="$out/$name.log" status=clean
  mkdir -p "$work"
  # shellcheck disable=SC2046
  if ! "$bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      $(options_of "$name") -artifact_prefix="$crashes/$name-" "$work" "$root/fuzz/corpus/$name" \
      $(seeds_of "$name") >"$log" 2>&1; then
    status="FAILED: see $log"
  fi
  if [ "${FUZZ_MERGE:-0}" = 1 ] && ! merge_corpus "$name"; then status="merge FAILED: see $log"; fi
  local runs rate
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  printf '%-22s %12s %10s  %ss  %s\n' "$name" "${runs:-?}" "${rate:-?}" "$seconds" "$status" >"$out/$name.result"
  [ "$status" = clean ]
}

fuzzers=()
for fuzzer in "$bin"/*_fuzz; do
  [ -x "$fuzzer" ] && fuzzers+=("$(basename "$fuzzer")")
done

echo "== ${#fuzzers[@]} fuzzers, ${seconds}s each, $parallel at a time"
status=0
running=0
for name in "${fuzzers[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done

printf '%-22s %12s %10s  %s  %s\n' fuzzer executions "exec/s" time result
for name in "${fuzzers[@]}"; do cat "$out/$name.result"; done
exit $status
