#!/usr/bin/env bash
# korbu -j 1 against korbu -j N over one batch of photographs (the samples
# copied into folders of their own until there are FILES files), in the text
# listing and in --json, each run one process writing to /dev/null. Prints
# the cores, then per mode and N the mean wall time, the files per second,
# the ratio to -j 1 and the aim: with N cores (up to 8), -j N at least
# 0.6 × N times as fast as -j 1.
#
#   bench/korbu_jobs.sh [KORBU] [FILES] [RUNS]
#
# KORBU defaults to build/bin/korbu (the release build: `make release`),
# FILES to 2000, RUNS to 20. hyperfine is the Debian package of that name.
# Before timing, each -j N's output is checked to be -j 1's, byte for byte.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
korbu=$(realpath "${1:-$here/build/bin/korbu}")
files=${2:-2000}
runs=${3:-20}

command -v hyperfine >/dev/null || { echo "korbu_jobs: hyperfine is not installed (apt-get install hyperfine)" >&2; exit 1; }
[ -x "$korbu" ] || { echo "korbu_jobs: no korbu at $korbu (make release)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photos=$work/photos
samples=("$here"/samples/*.jpg "$here"/samples/*.tiff)
made=0
for ((copy = 1; made < files; copy++)); do
  mkdir -p "$photos/copy$copy"
  for sample in "${samples[@]}"; do
    [ "$made" -lt "$files" ] || break
    cp "$sample" "$photos/copy$copy/"
    made=$((made + 1))
  done
done

cores=$(nproc)
jobs=()
for n in 1 2 4 8; do [ "$n" -le "$cores" ] && jobs+=("$n"); done

echo "korbu_jobs: $files files in $photos, $runs runs each, $cores cores online, load $(cut -d' ' -f1-3 /proc/loadavg)"
for mode in text json; do
  flags=(-r -q)
  [ "$mode" = json ] && flags+=(--json)
  # -j N must write what -j 1 writes.
  "$korbu" "${flags[@]}" -j 1 "$photos" >"$work/one.out"
  for n in "${jobs[@]}"; do
    "$korbu" "${flags[@]}" -j "$n" "$photos" >"$work/many.out"
    cmp -s "$work/one.out" "$work/many.out" || { echo "korbu_jobs: -j $n wrote other output than -j 1 ($mode)" >&2; exit 1; }
  done

  args=()
  for n in "${jobs[@]}"; do args+=(-n "$n" "$korbu ${flags[*]} -j $n $photos"); done
  hyperfine -N --style none --warmup 3 --runs "$runs" --output=null --export-csv "$work/$mode.csv" "${args[@]}" \
    >/dev/null 2>"$work/log" || { cat "$work/log" >&2; exit 1; }

  echo
  echo "korbu ${flags[*]} ($mode listing)"
  printf '| %-6s | %9s | %8s | %9s | %8s | %8s |\n' jobs "mean (ms)" "± (ms)" "files/s" "÷ -j 1" "aim"
  printf '|%s|%s|%s|%s|%s|%s|\n' -------- ----------- ---------- ----------- ---------- ----------
  # command,mean,stddev,median,user,system,min,max
  base=$(awk -F, 'NR == 2 { print $2 }' "$work/$mode.csv")
  tail -n +2 "$work/$mode.csv" | while IFS=, read -r name mean stddev _; do
    n=$name
    ratio=$(echo "$base / $mean" | bc -l)
    aim=$(echo "0.6 * $n" | bc -l)
    met=$( [ "$n" -eq 1 ] || [ "$(echo "$ratio >= $aim" | bc -l)" -eq 1 ] && echo "" || echo " (missed)")
    printf '| %-6s | %9.1f | %8.1f | %9.0f | %8.2f | %8s |\n' "-j $n" "$(echo "$mean * 1000" | bc -l)" \
      "$(echo "$stddev * 1000" | bc -l)" "$(echo "$files / $mean" | bc -l)" "$ratio" \
      "$( [ "$n" -eq 1 ] && echo - || printf '%.1f%s' "$aim" "$met")"
  done
done
