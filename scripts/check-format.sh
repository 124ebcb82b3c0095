#!/usr/bin/env bash
# Every C and C++ source of the tree (*.c, *.h, *.cpp) as clang-format,
# with the tree's .clang-format, would leave it: the files it would change
# are named, with the line that reformats them, and the check fails.
#
#   check-format.sh [SOURCE_DIR]   (default: the tree this script is in)
#
# In a git checkout the files are those git tracks, so that a build folder's
# generated sources are not looked at; in an unpacked tree without git, those
# found in the source folders. CLANG_FORMAT names the program; without it
# Debian 12's clang-format-14 is taken, or else clang-format: the style's
# outcome differs between versions of clang-format.
set -euo pipefail
source=$(realpath "${1:-$(dirname "$0")/..}")
fail() { echo "check-format: $*" >&2; exit 1; }

clang_format=${CLANG_FORMAT:-}
if [ -z "$clang_format" ]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null; then clang_format=$candidate; break; fi
  done
fi
[ -n "$clang_format" ] && command -v "$clang_format" >/dev/null ||
  fail "${clang_format:-clang-format} is not installed (scripts/deps.sh installs the Debian package clang-format)"
[ -f "$source/.clang-format" ] || fail "$source has no .clang-format"

cd "$source"
files=()
# The tree must be the checkout's top, not a folder unpacked inside another one.
top=$(command -v git >/dev/null && git rev-parse --show-toplevel 2>/dev/null || true)
if [ -n "$top" ] && [ "$(realpath "$top")" = "$source" ]; then
  how="tracked by git"
  while IFS= read -r -d '' file; do
    # A file deleted in the worktree but not yet from the index is not a source any more.
    [ -f "$file" ] && files+=("$file")
  done < <(git ls-files -z -- '*.c' '*.h' '*.cpp')
else
  how="in the source folders (not a git checkout)"
  folders=()
  for folder in library clients tools viewer tests fuzz bench examples; do
    [ -d "$folder" ] && folders+=("$folder")
  done
  [ ${#folders[@]} -gt 0 ] || fail "$source has none of the source folders"
  while IFS= read -r -d '' file; do
    files+=("$file")
  done < <(find "${folders[@]}" -type f \( -name '*.c' -o -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
fi
[ ${#files[@]} -gt 0 ] || fail "no C or C++ sources in $source"

# One run over all files; each line it would change is an error naming the
# file, "FILE:LINE:COLUMN: error: ...". Any other complaint (a style file it
# cannot read, say) fails the check as well and is shown whole.
status=0
log=$(printf '%s\0' "${files[@]}" | xargs -0 "$clang_format" --style=file --dry-run -Werror 2>&1) || status=$?
offenders=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$log" | sort -u)

version=$("$clang_format" --version)
if [ -n "$offenders" ]; then
  count=$(wc -l <<<"$offenders")
  echo "check-format: $count of ${#files[@]} files $how are not formatted as .clang-format asks ($version):" >&2
  sed 's/^/  /' <<<"$offenders" >&2
  echo "check-format: reformat them with: $clang_format -i $(paste -sd " " - <<<"$offenders")" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "$log" >&2
  fail "$clang_format failed (exit status $status)"
fi
echo "check-format: all ${#files[@]} files $how are formatted as .clang-format asks ($version)"
