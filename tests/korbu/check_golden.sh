#!/usr/bin/env bash
# korbu's outputs of the samples, byte for byte as kept in data/golden/: the
# text listing in both languages, the raw listing, the JSON lines and the
# table. A change that means to alter one of them brings its new file:
#
#   tests/korbu/check_golden.sh KORBU SOURCE_DIR --update
#
# The samples are named relative to the source tree, as the files keep them.
set -euo pipefail
korbu=$1
source_dir=$2
update=${3:-}
golden=$source_dir/tests/korbu/data/golden
cd "$source_dir"
# name: the file the output is kept in; the rest: korbu's arguments.
runs=(
  "listing.txt|-r samples"
  "listing.ja.txt|--lang ja -r samples"
  "raw.txt|--raw -r samples"
  "lines.jsonl|--json -r samples"
  "lines.ja.jsonl|--json --lang ja -r samples"
  "table.tsv|--table -r samples"
)
status=0
for run in "${runs[@]}"; do
  name=${run%%|*}
  # shellcheck disable=SC2086
  output=$("$korbu" -q ${run#*|}; echo "exit $?")
  if [ "$update" = --update ]; then
    printf '%s\n' "$output" > "$golden/$name"
  elif ! diff -u "$golden/$name" <(printf '%s\n' "$output") > /tmp/korbu-golden-$$.diff; then
    echo "check_golden: korbu ${run#*|} differs from $golden/$name:"
    head -40 /tmp/korbu-golden-$$.diff
    status=1
  fi
  rm -f /tmp/korbu-golden-$$.diff
done
exit $status
