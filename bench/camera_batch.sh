#!/usr/bin/env bash
# korbu -j 1 against korbu -j N over a batch of camera-size files: the
# samples made into files of 1-10 MiB with maker notes of 4-16 KB
# (bench/camera_batch.py tells how), whose JSON lines are some tens of KB,
# as a camera's are, where the 8 KB samples of bench/korbu_jobs.sh give a
# few KB. Each run is one process writing to /dev/null. Prints the batch
# (files, sizes, the mean length of a JSON line and of a text listing), the
# cores, then per mode and N the median wall time, the files and MB per
# second (of the files' whole size, though korbu reads only the Exif at the
# head of each: MB/s is files/s times the mean size), the ratio to -j 1 and
# the aim: with N cores (up to 8), -j N at least 0.6 × N times as fast as
# -j 1.
#
# Beside them, what every run pays whatever the batch: korbu -j N over an
# empty folder (starting the process, loading the language module). On a
# short batch that start is a large share of -j N's time and bounds its
# ratio; the "batch alone" column takes it off both sides. And what the
# machine itself gives: N processes of korbu -j 1 started at once, each over
# its share of the folders, as bench/korbu_jobs.sh times them; where they
# too fall short of N times -j 1, the cores slow each other down (memory,
# the kernel's page and file locks), whatever korbu's batch does.
#
#   bench/camera_batch.sh [KORBU] [FILES] [RUNS] [SEED]
#
# KORBU defaults to build/bin/korbu (the release build: `make release`),
# FILES to 400 (some 2.3 GB in a temporary folder: the image data is real
# bytes on disk, as a camera's are, though korbu reads only the Exif at the
# head of each file), RUNS to 20, SEED to 1. hyperfine is the Debian package
# of that name. Before timing, each -j N's output is checked to be -j 1's,
# byte for byte.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
korbu=$(realpath "${1:-$here/build/bin/korbu}")
files=${2:-400}
runs=${3:-20}
seed=${4:-1}

command -v hyperfine >/dev/null || { echo "camera_batch: hyperfine is not installed (apt-get install hyperfine)" >&2; exit 1; }
[ -x "$korbu" ] || { echo "camera_batch: no korbu at $korbu (make release)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photos=$work/photos
empty=$work/empty
mkdir -p "$empty"
# Debian's python3: a python3 of pyenv may come first on PATH.
made=$(/usr/bin/python3 "$here/bench/camera_batch.py" "$photos" "$files" "$seed")
bytes=$(du -sb --apparent-size "$photos" | cut -f1)

cores=$(nproc)
jobs=()
for n in 1 2 4 8; do [ "$n" -le "$cores" ] && jobs+=("$n"); done

folders=("$photos"/DCIM/*)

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
      for ((folder = part; folder < ${#folders[@]}; folder += n)); do printf ' %q' "${folders[folder]}"; done
      echo ' >/dev/null &'
    done
    echo wait
  } >"$script"
  chmod +x "$script"
  echo "$script"
}

ms() { echo "$1 * 1000" | bc -l; }

echo "camera_batch: $made"
"$korbu" -r -q --json -j 1 "$photos" >"$work/lines"
"$korbu" -r -q -j 1 "$photos" >"$work/text"
printf 'camera_batch: JSON lines of %.1f KB on average (%d bytes, %d lines), text listings of %.1f KB\n' \
  "$(echo "$(wc -c <"$work/lines") / $(wc -l <"$work/lines") / 1000" | bc -l)" "$(wc -c <"$work/lines")" \
  "$(wc -l <"$work/lines")" "$(echo "$(wc -c <"$work/text") / $files / 1000" | bc -l)"
echo "camera_batch: $runs runs each, $cores cores online, load $(cut -d' ' -f1-3 /proc/loadavg)"
for mode in text json; do
  flags=(-r -q)
  [ "$mode" = json ] && flags+=(--json)
  # -j N must write what -j 1 writes.
  "$korbu" "${flags[@]}" -j 1 "$photos" >"$work/one.out"
  for n in "${jobs[@]}"; do
    "$korbu" "${flags[@]}" -j "$n" "$photos" >"$work/many.out"
    cmp -s "$work/one.out" "$work/many.out" || { echo "camera_batch: -j $n wrote other output than -j 1 ($mode)" >&2; exit 1; }
  done

  args=()
  for n in "${jobs[@]}"; do
    args+=(-n "j$n" "$korbu ${flags[*]} -j $n $photos" -n "empty$n" "$korbu ${flags[*]} -j $n $empty")
    [ "$n" -gt 1 ] && args+=(-n "split$n" "$(split "$n" "${flags[@]}")")
  done
  hyperfine -N --style none --warmup 3 --runs "$runs" --output=null --export-csv "$work/$mode.csv" "${args[@]}" \
    >/dev/null 2>"$work/log" || { cat "$work/log" >&2; exit 1; }
  # command,mean,stddev,median,user,system,min,max
  median() { awk -F, -v n="$1" '$1 == n { print $4 }' "$work/$mode.csv"; }
  stddev() { awk -F, -v n="$1" '$1 == n { print $3 }' "$work/$mode.csv"; }
  base=$(median j1)
  batchBase=$(echo "$base - $(median empty1)" | bc -l)

  echo
  echo "korbu ${flags[*]} ($mode listing)"
  printf '| %-6s | %11s | %7s | %9s | %7s | %7s | %12s | %10s | %11s | %19s |\n' jobs "median (ms)" "σ (ms)" \
    "files/s" "MB/s" "÷ -j 1" "aim (0.6 N)" "empty (ms)" "batch alone" "N × -j 1 at once"
  printf '|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n' -------- ------------- --------- ----------- --------- --------- \
    -------------- ------------ ------------- ---------------------
  for n in "${jobs[@]}"; do
    m=$(median "j$n")
    ratio=$(echo "$base / $m" | bc -l)
    aim=- alone=- machine=-
    if [ "$n" -gt 1 ]; then
      aim=$(printf '%.1f' "$(echo "0.6 * $n" | bc -l)")
      [ "$(echo "$ratio >= 0.6 * $n" | bc -l)" -eq 1 ] && aim="$aim met" || aim="$aim missed"
      alone=$(printf '%.2f' "$(echo "$batchBase / ($m - $(median "empty$n"))" | bc -l)")
      s=$(median "split$n")
      machine=$(printf '%.1f ms, %.2f' "$(ms "$s")" "$(echo "$base / $s" | bc -l)")
    fi
    printf '| %-6s | %11.1f | %7.1f | %9.0f | %7.0f | %7.2f | %12s | %10.2f | %11s | %19s |\n' "-j $n" "$(ms "$m")" \
      "$(ms "$(stddev "j$n")")" "$(echo "$files / $m" | bc -l)" "$(echo "$bytes / $m / 1000000" | bc -l)" "$ratio" \
      "$aim" "$(ms "$(median "empty$n")")" "$alone" "$machine"
  done
done
