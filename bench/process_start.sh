#!/usr/bin/env bash
# The cost of starting a program that reads one photo: korbu FILE, and a C
# program over the library (examples/list_exif.c, built as vkb_list_exif),
# beside exiv2 -pa FILE, all in one hyperfine run. Prints each mean and its
# ratio to exiv2's.
#
#   bench/process_start.sh [BIN] [FILE] [RUNS]
#
# BIN defaults to build/bin (the release build: `make release`), FILE to
# samples/Canon_40D.jpg. hyperfine and exiv2 are the Debian packages of those
# names; exiv2 is the baseline only.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:-$here/build/bin}")
file=$(realpath "${2:-$here/samples/Canon_40D.jpg}")
runs=${3:-1000}

for tool in hyperfine exiv2; do
  command -v "$tool" >/dev/null || { echo "process_start: $tool is not installed (apt-get install $tool)" >&2; exit 1; }
done
[ -x "$bin/korbu" ] || { echo "process_start: no korbu in $bin (make release)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

args=(-n "korbu FILE" "$bin/korbu $file")
[ -x "$bin/vkb_list_exif" ] && args+=(-n "list_exif FILE (C)" "$bin/vkb_list_exif $file")
args+=(-n "exiv2 -pa FILE" "exiv2 -pa $file")

echo "process_start: $file, $runs runs each, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
hyperfine -N --style none --warmup 50 --runs "$runs" --export-csv "$work/times.csv" "${args[@]}" >/dev/null 2>"$work/log" || { cat "$work/log" >&2; exit 1; }
# command,mean,stddev,median,user,system,min,max
base=$(awk -F, '$1 == "exiv2 -pa FILE" { print $2 }' "$work/times.csv")
printf '| %-20s | %9s | %9s | %9s | %10s |\n' command "mean (ms)" "± (ms)" "median" "÷ exiv2"
printf '|%s|%s|%s|%s|%s|\n' ---------------------- ----------- ----------- ----------- ------------
tail -n +2 "$work/times.csv" | while IFS=, read -r name mean stddev median _; do
  printf '| %-20s | %9.3f | %9.3f | %9.3f | %10.2f |\n' "$name" "$(echo "$mean * 1000" | bc -l)" \
    "$(echo "$stddev * 1000" | bc -l)" "$(echo "$median * 1000" | bc -l)" "$(echo "$mean / $base" | bc -l)"
done
