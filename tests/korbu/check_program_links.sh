#!/usr/bin/env bash
# What korbu asks of the dynamic loader:
# - every folder of its RUNPATH is named ($ORIGIN-relative or absolute): an
#   empty entry means the current folder, from which the loader would take a
#   libc.so.6 or libvkbcore.so.4 planted beside a user's photos;
# - the image libraries are not loaded when it starts: they are opened only
#   when a thumbnail is converted for a page.
#
#   check_program_links.sh KORBU
set -euo pipefail
korbu=$1
fail() { echo "check_program_links: $*" >&2; exit 1; }

dynamic=$(readelf -d "$korbu")
runpath=$(sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p' <<<"$dynamic")
[ -n "$runpath" ] || fail "$korbu has no RUNPATH"
IFS=: read -r -a folders <<<"$runpath"
# read drops a trailing empty field: count the separators as well.
[ "$(tr -cd ':' <<<"$runpath" | wc -c)" -eq $((${#folders[@]} - 1)) ] || fail "RUNPATH '$runpath' ends in an empty entry"
for folder in "${folders[@]}"; do
  case $folder in
    '$ORIGIN'* | /*) ;;
    *) fail "RUNPATH '$runpath' has the entry '$folder', relative to the current folder" ;;
  esac
done

needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic")
for library in libtiff libpng; do
  ! grep -q "^$library" <<<"$needed" || fail "$korbu loads $library when it starts"
done
echo "check_program_links: RUNPATH $runpath; loads $(tr '\n' ' ' <<<"$needed")"
