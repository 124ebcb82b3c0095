#!/usr/bin/env bash
# Runs every fuzzer in BIN for FUZZ_SECONDS each (default 60), starting from
# its corpus in fuzz/corpus/NAME; new inputs go to a scratch folder. A crash
# leaves its input in build-fuzz/crashes/ and fails the run. With
# FUZZ_MERGE=1 the inputs that add coverage are merged, minimised, into the
# corpus in the repository afterwards.
set -euo pipefail
bin=${1:-build-fuzz/bin}
seconds=${FUZZ_SECONDS:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz/fuzz-work"
mkdir -p "$out" "$root/build-fuzz/crashes"
status=0
for fuzzer in "$bin"/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  work="$out/$name"
  mkdir -p "$work"
  echo "== $name: ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$root/build-fuzz/crashes/$name-" "$work" "$root/fuzz/corpus/$name" \
      2>"$out/$name.log"; then
    echo "   FAILED: see $out/$name.log"; status=1
  fi
  grep -E '^(#[0-9]+ +DONE|Done)' "$out/$name.log" | tail -1 || true
  if [ "${FUZZ_MERGE:-0}" = 1 ]; then
    "$fuzzer" -merge=1 "$root/fuzz/corpus/$name" "$work" >>"$out/$name.log" 2>&1 || status=1
  fi
done
exit $status
