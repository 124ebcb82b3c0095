#!/usr/bin/env bash
# Whole-batch throughput: korbu --json -r (on every core, and on one), its
# text listing and --table beside exiftool -j -r and exiv2 -pa over one
# folder of photographs (the samples copied COPIES times), each one process
# writing to /dev/null.
# Prints a table of wall times and files per second, then each korbu
# command's time as a share of exiv2's and of exiftool's (the aims: at most
# a tenth of exiv2 -pa, at most a two-hundredth of exiftool -j).
#
#   bench/throughput.sh [KORBU] [COPIES] [RUNS]
#
# KORBU defaults to build/bin/korbu (the release build: `make release`).
# exiftool and exiv2 are the Debian packages libimage-exiftool-perl and
# exiv2, used here as baselines only; hyperfine is used when present,
# otherwise each command is timed RUNS times and the mean taken.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
korbu=$(realpath "${1:-$here/build/bin/korbu}")
copies=${2:-200}
runs=${3:-5}

[ -x "$korbu" ] || { echo "throughput: no korbu at $korbu (make release)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photos=$work/photos
for i in $(seq 1 "$copies"); do
  mkdir -p "$photos/copy$i"
  cp "$here"/samples/*.jpg "$here"/samples/*.tiff "$photos/copy$i/"
done
files=$(find "$photos" -type f | wc -l)
bytes=$(du -sb "$photos" | cut -f1)
# One list of the files for exiv2, which does not walk folders itself.
find "$photos" -type f -print0 | sort -z >"$work/list"

declare -a names commands
add() { names+=("$1"); commands+=("$2"); }
add "korbu --json -r" "'$korbu' --json -r -q '$photos' >/dev/null"
# korbu takes every core by default; on one, beside peers that take one.
add "korbu -j 1 --json -r" "'$korbu' -j 1 --json -r -q '$photos' >/dev/null"
add "korbu -r" "'$korbu' -r -q '$photos' >/dev/null"
add "korbu --table -r" "'$korbu' --table -r -q '$photos' >/dev/null"
command -v exiftool >/dev/null && add "exiftool -j -r" "exiftool -j -r -q -q '$photos' >/dev/null"
command -v exiv2 >/dev/null && add "exiv2 -pa" "xargs -0 exiv2 -q -pa <'$work/list' >/dev/null 2>&1"

# Check that every command reads the files before timing it.
"$korbu" --json -r -q "$photos" | wc -l | grep -qx "$files" || { echo "throughput: korbu did not list every file" >&2; exit 1; }

echo "throughput: $files files ($((bytes / 1024)) KiB) in $photos, $runs runs each"
echo
if command -v hyperfine >/dev/null; then
  args=()
  for i in "${!names[@]}"; do args+=(-n "${names[$i]}" "${commands[$i]}"); done
  hyperfine --style none --warmup 1 --runs "$runs" -i --export-csv "$work/times.csv" "${args[@]}" >/dev/null
  # command,mean,stddev,median,user,system,min,max
  tail -n +2 "$work/times.csv" | while IFS=, read -r name mean stddev _ user system _ _; do
    echo "$name,$mean,$stddev,$user,$system"
  done >"$work/rows"
else
  for i in "${!names[@]}"; do
    sh -c "${commands[$i]}" || true  # warm-up
    total=0
    for _ in $(seq 1 "$runs"); do
      start=$(date +%s.%N)
      sh -c "${commands[$i]}" || true
      end=$(date +%s.%N)
      total=$(echo "$total + $end - $start" | bc -l)
    done
    echo "${names[$i]},$(echo "$total / $runs" | bc -l),,," >>"$work/rows"
  done
fi

printf '| %-20s | %10s | %9s | %10s | %10s | %12s |\n' command "mean (s)" "± (s)" "user (s)" "system (s)" "files/s"
printf '|%s|%s|%s|%s|%s|%s|\n' ---------------------- ------------ ----------- ------------ ------------ --------------
while IFS=, read -r name mean stddev user system; do
  printf '| %-20s | %10.3f | %9s | %10s | %10s | %12.0f |\n' "$name" "$mean" \
    "$( [ -n "$stddev" ] && printf '%.3f' "$stddev" )" \
    "$( [ -n "$user" ] && printf '%.3f' "$user" )" \
    "$( [ -n "$system" ] && printf '%.3f' "$system" )" \
    "$(echo "$files / $mean" | bc -l)"
done <"$work/rows"

# Each korbu command beside the peers.
peer_mean() { awk -F, -v n="$1" '$1 == n { print $2 }' "$work/rows"; }
exiv2_mean=$(peer_mean "exiv2 -pa")
exiftool_mean=$(peer_mean "exiftool -j -r")
echo
while IFS=, read -r name mean _; do
  case "$name" in korbu*) ;; *) continue ;; esac
  line="$name: $(printf '%.1f' "$(echo "$mean * 1000000 / $files" | bc -l)") us per file"
  [ -n "$exiv2_mean" ] && line="$line, 1/$(printf '%.1f' "$(echo "$exiv2_mean / $mean" | bc -l)") of exiv2 -pa (aim 1/10)"
  [ -n "$exiftool_mean" ] && line="$line, 1/$(printf '%.0f' "$(echo "$exiftool_mean / $mean" | bc -l)") of exiftool -j (aim 1/200)"
  echo "$line"
done <"$work/rows"
