#!/usr/bin/env bash
# Peak memory of korbu --json -j N over a batch whose records are larger
# than the bytes the batch may hold (BatchWorkers::kPendingBytes, 64 MiB):
# COPIES copies of a 4 MiB TIFF with 400 SHORT entries of 64 KiB each
# (bench/wide_entries.py), each some 155 MB of JSON. Prints the peak
# resident set size of -j 1, 4 and 8 (up to the cores online) and, beside
# each, the aim: -j 1's peak plus N × 64 MiB, the records waiting for the
# writer held within the bound whatever N. Every -j N's output is checked
# to be -j 1's (by its checksum: some gigabytes of it go to a pipe).
#
#   bench/pending_memory.sh [KORBU] [COPIES]
#
# KORBU defaults to build/bin/korbu (the release build: `make release`),
# COPIES to 16 (64 MiB in a temporary folder). /usr/bin/time is the Debian
# package "time".
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
korbu=$(realpath "${1:-$here/build/bin/korbu}")
copies=${2:-16}
bound_mib=64

[ -x "$korbu" ] || { echo "pending_memory: no korbu at $korbu (make release)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "pending_memory: /usr/bin/time is not installed (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/photos"
/usr/bin/python3 "$here/bench/wide_entries.py" "$work/photos/w001.tif"
for i in $(seq 2 "$copies"); do cp "$work/photos/w001.tif" "$(printf '%s/photos/w%03d.tif' "$work" "$i")"; done

# Prints "PEAK_KIB CHECKSUM" of one run.
run() {
    local sum
    sum=$(/usr/bin/time -f '%M' -o "$work/peak" "$korbu" --json -q -r -j "$1" "$work/photos" | cksum)
    echo "$(cat "$work/peak") $sum"
}

cores=$(nproc)
echo "korbu: $korbu"
echo "files: $copies x $(stat -c %s "$work/photos/w001.tif") bytes, $("$korbu" --json "$work/photos/w001.tif" | wc -c) bytes of JSON each"
printf '%-4s %12s %12s  %s\n' "-j" "peak MiB" "aim MiB" "output"
read -r base sum1 _ <<<"$(run 1)"
printf '%-4s %12d %12s  %s\n' 1 $((base / 1024)) "-" "(reference)"
for n in 4 8; do
    [ "$n" -le "$cores" ] || continue
    read -r peak sum _ <<<"$(run "$n")"
    aim=$((base / 1024 + n * bound_mib))
    same=$([ "$sum" = "$sum1" ] && echo "same as -j 1" || echo "DIFFERS from -j 1")
    verdict=$([ $((peak / 1024)) -le "$aim" ] && echo "within the aim" || echo "OVER the aim")
    printf '%-4s %12d %12d  %s, %s\n' "$n" $((peak / 1024)) "$aim" "$same" "$verdict"
done
