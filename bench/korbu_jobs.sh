#!/usr/bin/env bash
# korbu -j 1 against korbu -j N over one batch of photographs (the samples
# copied into folders of ten until there are FILES files), in the text
# listing and in --json, each run one process writing to /dev/null. Prints
# the cores, then per mode and N the mean wall time, the files per second,
# the ratio to -j 1 and the aim: with N cores (up to 8), -j N at least
# 0.6 × N times as fast as -j 1.
#
# Beside each N, what the machine itself gives: N processes of korbu -j 1
# started at once, each over its share of the folders (started from one
# small shell script). On a machine shared with other work this tells how
# much of a missed aim is the machine's.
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
folders=0
while [ "$made" -lt "$files" ]; do
  folders=$((folders + 1))
  mkdir -p "$photos/copy$folders"
  for sample in "${samples[@]}"; do
    [ "$made" -lt "$files" ] || break
    cp "$sample" "$photos/copy$folders/"
    made=$((made + 1))
  done
done

cores=$(nproc)
jobs=()
for n in 1 2 4 8; do [ "$n" -le "$cores" ] && jobs+=("$n"); done

# split N FLAGS...: a script that runs N korbu -j 1 at once over the folders
# dealt out in turn, and waits for them.
split() {
  local n=$1 script=$work/split$1.sh
  shift
  {
    echo '#!/bin/sh'
    for ((part = 0; part < n; part++)); do
      printf '%q' "$korbu"
      printf ' %q' "$@" -j 1
      for ((folder = part + 1; folder <= folders; folder += n)); do printf ' %q' "$photos/copy$folder"; done
      echo ' >/dev/null &'
    done
    echo wait
  } >"$script"
  chmod +x "$script"
  echo "$script"
}

ms() { echo "$1 * 1000" | bc -l; }

echo "korbu_jobs: $files files in $folders folders, $runs runs each, $cores cores online, load $(cut -d' ' -f1-3 /proc/loadavg)"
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
  for n in "${jobs[@]}"; do
    args+=(-n "j$n" "$korbu ${flags[*]} -j $n $photos")
    [ "$n" -gt 1 ] && args+=(-n "split$n" "$(split "$n" "${flags[@]}")")
  done
  hyperfine -N --style none --warmup 3 --runs "$runs" --output=null --export-csv "$work/$mode.csv" "${args[@]}" \
    >/dev/null 2>"$work/log" || { cat "$work/log" >&2; exit 1; }
  # command,mean,stddev,median,user,system,min,max
  median() { awk -F, -v n="$1" '$1 == n { print $4 }' "$work/$mode.csv"; }
  stddev() { awk -F, -v n="$1" '$1 == n { print $3 }' "$work/$mode.csv"; }
  base=$(median j1)

  echo
  echo "korbu ${flags[*]} ($mode listing)"
  printf '| %-6s | %11s | %7s | %9s | %7s | %12s | %19s |\n' jobs "median (ms)" "σ (ms)" "files/s" "÷ -j 1" \
    "aim (0.6 N)" "N × -j 1 at once"
  printf '|%s|%s|%s|%s|%s|%s|%s|\n' -------- ------------- --------- ----------- --------- -------------- \
    ---------------------
  for n in "${jobs[@]}"; do
    m=$(median "j$n")
    ratio=$(echo "$base / $m" | bc -l)
    aim=- machine=-
    if [ "$n" -gt 1 ]; then
      aim=$(printf '%.1f' "$(echo "0.6 * $n" | bc -l)")
      [ "$(echo "$ratio >= 0.6 * $n" | bc -l)" -eq 1 ] && aim="$aim met" || aim="$aim missed"
      s=$(median "split$n")
      machine=$(printf '%.1f ms, %.2f' "$(ms "$s")" "$(echo "$base / $s" | bc -l)")
    fi
    printf '| %-6s | %11.1f | %7.1f | %9.0f | %7.2f | %12s | %19s |\n' "-j $n" "$(ms "$m")" \
      "$(ms "$(stddev "j$n")")" "$(echo "$files / $m" | bc -l)" "$ratio" "$aim" "$machine"
  done
done
