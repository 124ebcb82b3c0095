#!/usr/bin/env bash
# Builds the Debian packages from this source tree (packaging/build-debs.sh,
# in a release tree of its own under WORK_DIR, kept for the next run), runs
# lintian on them, unpacks them all into one temporary root and checks what
# each holds and what it depends on; korbu from that root, with the root's
# library and modules, must list the samples as the build tree's korbu does,
# and every library it loads must come from a package it depends on.
#   check_packages.sh SOURCE_DIR WORK_DIR BUILD_BIN_DIR SAMPLE
set -euo pipefail
source=$(realpath "$1") work=$2 bin=$(realpath "$3") sample=$(realpath "$4")
jobs=${VKB_PACKAGE_JOBS:-$(($(nproc) < 4 ? $(nproc) : 4))}
fail() { echo "packaging test: $*" >&2; exit 1; }

mkdir -p "$work"
work=$(realpath "$work")
if ! "$source/packaging/build-debs.sh" "$work/tree" "$work/packages" "$jobs" >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log" >&2
  fail "building the packages failed (log: $work/build.log)"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root

version=$(dpkg-parsechangelog -l "$source/packaging/debian/changelog" -S Version)
upstream=${version%-*}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=usr/lib/$multiarch

# Each package and every file it holds (directories aside), in addition to
# its copyright file and changelog.
declare -A files=(
  [libvkbcore4]="$libdir/libvkbcore.so.4 $libdir/libvkbcore.so.$upstream
                 usr/share/vkbcore/vkb4enu.dll usr/share/vkbcore/vkb4jpn.dll"
  [libvkbcore-dev]="usr/include/vkbcore.h $libdir/libvkbcore.so $libdir/pkgconfig/vkbcore.pc
                    $libdir/cmake/vkbcore/vkbcoreConfig.cmake $libdir/cmake/vkbcore/vkbcoreConfigVersion.cmake
                    $libdir/cmake/vkbcore/vkbcoreTargets.cmake $libdir/cmake/vkbcore/vkbcoreTargets-release.cmake"
  [korbu]="usr/bin/korbu usr/share/man/man1/korbu.1.gz"
  [vkbcore-viewer]="usr/bin/TestKorbu32"
)
# What each must depend on (a regular expression per dependency).
declare -A depends=(
  [libvkbcore4]="libc6"
  [libvkbcore-dev]="libvkbcore4 \(= $version\)"
  [korbu]="libvkbcore4 \(>= $upstream\)|libc6"
  [vkbcore-viewer]="libvkbcore4 \(= $version\)|libqt6widgets6"
)
declare -A architecture=()
# The Python package, where the source tree has one: every module of
# python/vkbcore and the _location.py the build writes for an installed tree.
if [ -e "$source/python/CMakeLists.txt" ]; then
  # With its dist-info, so that importlib.metadata finds it, and the Dask
  # example among the package's documents.
  dist_info=usr/lib/python3/dist-packages/vkbcore-$upstream.dist-info
  files[python3-vkbcore]="usr/lib/python3/dist-packages/vkbcore/_location.py
    $(find "$source/python/vkbcore" -maxdepth 1 \( -name '*.py' -o -name py.typed \) -printf 'usr/lib/python3/dist-packages/vkbcore/%f ')
    $dist_info/METADATA $dist_info/top_level.txt $dist_info/LICENSE $dist_info/NOTICE
    usr/share/doc/python3-vkbcore/examples/dask_catalogue.py"
  depends[python3-vkbcore]="python3 \(>= 3\.11\)|libvkbcore4 \(= $version\)"
  architecture[python3-vkbcore]=all
fi

# The packages, by name: exactly the expected ones, of this version.
declare -A deb=()
for f in "$work"/packages/*.deb; do
  name=$(dpkg-deb -f "$f" Package)
  [ -n "${files[$name]+set}" ] || fail "unexpected package $name ($f)"
  [ "$(dpkg-deb -f "$f" Version)" = "$version" ] || fail "$name has version $(dpkg-deb -f "$f" Version), not $version"
  [ "$(dpkg-deb -f "$f" Architecture)" = "${architecture[$name]:-$(dpkg --print-architecture)}" ] \
    || fail "$name is for $(dpkg-deb -f "$f" Architecture)"
  deb[$name]=$f
done
for name in "${!files[@]}"; do
  [ -n "${deb[$name]+set}" ] || fail "no package $name was built"
done

# lintian: no errors. Its warnings are printed for whoever reads the log.
lintian_out=$(lintian "${deb[@]}" 2>&1 || true)
grep -v '^running with root privileges' <<<"$lintian_out" || true
if grep -q '^E:' <<<"$lintian_out"; then fail "lintian reports errors"; fi

# The file lists: the expected files, no other, none in two packages.
declare -A owner=()
for name in "${!deb[@]}"; do
  # dpkg-deb -c prints "./path", links as "./path -> target".
  listed=$(dpkg-deb -c "${deb[$name]}" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
  # shellcheck disable=SC2086 # the list splits into its paths
  want=$(printf '%s\n' ${files[$name]} "usr/share/doc/$name/copyright" "usr/share/doc/$name/changelog.Debian.gz" | sort -u)
  [ "$listed" = "$want" ] || fail "$name holds other files than expected:
$(diff <(echo "$want") <(echo "$listed") || true)"
  for path in $listed; do
    [ -z "${owner[$path]+set}" ] || fail "$path is in both ${owner[$path]} and $name"
    owner[$path]=$name
  done
  IFS='|' read -ra wanted <<<"${depends[$name]}"
  for dependency in "${wanted[@]}"; do
    grep -Eq "(^|, )$dependency( \\(|,|$)" <<<"$(dpkg-deb -f "${deb[$name]}" Depends)" \
      || fail "$name does not depend on ${dependency//\\/}: $(dpkg-deb -f "${deb[$name]}" Depends)"
  done
  dpkg-deb -x "${deb[$name]}" "$root"
done

# Each copyright file is the tree's, in the machine-readable format, with the
# licence Debian keeps the text of.
for name in "${!deb[@]}"; do
  copyright=$root/usr/share/doc/$name/copyright
  cmp -s "$copyright" "$source/packaging/debian/copyright" || fail "$name's copyright file is not the tree's"
  grep -qx 'License: Apache-2.0' "$copyright" && grep -q '/usr/share/common-licenses/Apache-2.0' "$copyright" \
    || fail "$name's copyright file does not give the Apache License 2.0"
done
if [ -n "${deb[python3-vkbcore]+set}" ]; then
  grep -Eq '(^|, )python3-distributed(,|$)' <<<"$(dpkg-deb -f "${deb[python3-vkbcore]}" Suggests)" \
    || fail "python3-vkbcore does not suggest python3-distributed: $(dpkg-deb -f "${deb[python3-vkbcore]}" Suggests)"
  cmp -s "$root/usr/share/doc/python3-vkbcore/examples/dask_catalogue.py" "$source/examples/dask_catalogue.py" \
    || fail "python3-vkbcore's dask_catalogue.py is not the tree's"
fi

# The shlibs file names the library's SONAME and its package, so that
# dpkg-shlibdeps gives programs linked with it that dependency.
soname=$(readelf -d "$root/$libdir/libvkbcore.so.$upstream" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libvkbcore.so.4 ] || fail "the library's SONAME is '$soname'"
shlibs=$(dpkg-deb --ctrl-tarfile "${deb[libvkbcore4]}" | tar -xOf - ./shlibs)
[ "$shlibs" = "libvkbcore 4 libvkbcore4 (>= $upstream)" ] || fail "libvkbcore4's shlibs file says '$shlibs'"
grep -qx 'activate-noawait ldconfig' <(dpkg-deb --ctrl-tarfile "${deb[libvkbcore4]}" | tar -xOf - ./triggers) \
  || fail "libvkbcore4 does not trigger ldconfig"

# No search path of their own in the packaged programs and library: they
# use the system's.
for elf in "$root/usr/bin/korbu" "$root/usr/bin/TestKorbu32" "$root/$libdir/libvkbcore.so.$upstream"; do
  if readelf -d "$elf" | grep -Eq '\((RPATH|RUNPATH)\)'; then fail "${elf#"$root"/} has a search path"; fi
done

# The manual page: ours, compressed with gzip -9n (no file name, no time).
zcat "$root/usr/share/man/man1/korbu.1.gz" | cmp -s - "$source/docs/korbu.1" || fail "korbu.1.gz is not docs/korbu.1"
[ "$(od -An -tx1 -j3 -N5 "$root/usr/share/man/man1/korbu.1.gz" | tr -d ' ')" = 0000000000 ] \
  || fail "korbu.1.gz carries a name or a time stamp"

# korbu from the root, with the root's library (through LD_LIBRARY_PATH, the
# packages have no RUNPATH), run from another folder: the same listings as
# the build tree's korbu, of the sample in English and in Japanese and of
# files whose reading needs the libraries the library and korbu open only
# when a file needs them (zlib, Brotli's decoder, libtiff and libpng). The
# loader notes every library the runs load, and who loads it.
fixtures=$scratch/fixtures
/usr/bin/python3 "$(dirname "$0")/make_fixtures.py" "$sample" "$fixtures"
run_root_korbu() {
  (cd / && LD_LIBRARY_PATH=$root/$libdir LD_DEBUG=files,libs LD_DEBUG_OUTPUT=$scratch/loads "$root/usr/bin/korbu" "$@")
}
cases=("|$sample" "--raw|$sample" "--lang ja|$sample" "--lang ja --json|$sample"
       "--json|$fixtures/profile.png" "--json|$fixtures/brotli.jxl" "--raw|$fixtures/thumbnail.tif")
for case in "${cases[@]}"; do
  options=${case%|*} file=${case##*|}
  # shellcheck disable=SC2086
  got=$(run_root_korbu $options "$file") || fail "korbu from the root failed on $file with '$options'"
  # shellcheck disable=SC2086
  want=$(cd / && "$bin/korbu" $options "$file") || fail "the build tree's korbu failed on $file with '$options'"
  [ "$got" = "$want" ] || fail "korbu from the root lists $file otherwise with '$options':
$(diff <(echo "$want") <(echo "$got") | head -n 20)"
  grep -q 'Canon\|Packaging test' <<<"$got" || fail "korbu from the root listed no Make of $file with '$options'"
done
run_root_korbu -q --html "$scratch/pages" "$fixtures/thumbnail.tif" || fail "korbu from the root wrote no page"
[ "$(head -c 8 "$scratch/pages/thumbnail.tif.files/thumbnail.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] \
  || fail "korbu from the root did not turn the TIFF thumbnail into PNG"
grep -q "libvkbcore.so.4 \[0\];  needed by $root/usr/bin/korbu" "$scratch"/loads.* \
  || fail "korbu from the root did not load the root's library"
grep -q '"name":"メーカー名"' < <(run_root_korbu --lang ja --json "$sample") \
  || fail "korbu from the root listed no Japanese names"

# Each library that a program or library of the root loaded, linked or
# opened at run time, is its own package's or one that package depends on.
host_package() {
  local path=$1 merged
  case $path in /usr/*) merged=${path#/usr} ;; *) merged=/usr$path ;; esac
  { dpkg -S "$path" 2>/dev/null || dpkg -S "$merged" 2>/dev/null; } | head -n 1 | cut -d: -f1
}
# The loader's notes, per library: "file=NAME [0];  needed by (or
# dynamically loaded by) LOADER [0]", the paths it tries ("trying
# file=PATH"), the last of them the one it maps ("generating link map").
loads=$(awk '
  / (needed|dynamically loaded) by / { loader = $NF == "[0]" ? $(NF - 1) : $NF }
  /trying file=/ { sub(/.*trying file=/, ""); tried = $0 }
  /generating link map/ { print loader, tried }
' "$scratch"/loads.* | sort -u)
while read -r loader path; do
  case $loader in "$root"/*) ;; *) continue ;; esac
  user=${owner[${loader#"$root"/}]:-}
  [ -n "$user" ] || fail "$loader is in no package"
  case $path in
    "$root"/*) provider=${owner[${path#"$root"/}]:-} ;;
    *) provider=$(host_package "$path") ;;
  esac
  [ -n "$provider" ] || fail "$path, loaded by ${loader#"$root"/}, is in no package"
  [ "$provider" = "$user" ] && continue
  dpkg-deb -f "${deb[$user]}" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep -qx "$provider" \
    || fail "${loader#"$root"/} loads $path of $provider, which $user does not depend on"
done <<<"$loads"
for library in libz.so.1 libbrotlidec.so.1 libtiff.so.6 libpng16.so.16; do
  grep -q "/$library\$" <<<"$loads" || fail "no run loaded $library: the fixtures did not reach it"
done

# The Python package from the root, found as a moved installed tree finds
# it: the library through the package's own place (no LD_LIBRARY_PATH), the
# modules through the library's. Its records are korbu's JSON lines.
if [ -n "${deb[python3-vkbcore]+set}" ]; then
  for lang in en ja; do
    line=$(run_root_korbu --lang "$lang" --json "$sample")
    (cd / && env -u LD_LIBRARY_PATH -u VKBCORE_LIBRARY PYTHONPATH="$root/usr/lib/python3/dist-packages" \
       /usr/bin/python3 -c '
import importlib.metadata, json, sys
import vkbcore
sample, lang, root, line, upstream = sys.argv[1:]
if not vkbcore.__file__.startswith(root + "/"):
    sys.exit(f"vkbcore imported from {vkbcore.__file__}")
found = importlib.metadata.distribution("vkbcore")
if found.version != upstream or found.metadata["License"] != "Apache-2.0":
    sys.exit(f"importlib.metadata finds vkbcore {found.version}, {found.metadata['License']}")
if not str(found.locate_file("vkbcore/__init__.py")).startswith(root + "/"):
    sys.exit(f"importlib.metadata finds vkbcore at {found.locate_file('')}")
if vkbcore.record(sample, lang) != json.loads(line):
    sys.exit(f"vkbcore.record({lang}) is not korbu --json")
loaded = {l.split()[-1] for l in open("/proc/self/maps") if "libvkbcore.so" in l}
if not loaded or any(not path.startswith(root + "/") for path in loaded):
    sys.exit(f"vkbcore loaded {loaded}")
' "$sample" "$lang" "$root" "$line" "$upstream") || fail "the Python package from the root failed ($lang)"
  done
fi

# The Japanese module it read is the root's own: with the English one in
# its place, the names come out in English.
cp "$root/usr/share/vkbcore/vkb4enu.dll" "$root/usr/share/vkbcore/vkb4jpn.dll"
got=$(run_root_korbu --lang ja --json "$sample") || fail "korbu from the root failed on the swapped module"
grep -q '"name":"Make"' <<<"$got" || fail "korbu from the root read a Japanese module from outside the root"

echo "packaging test: ${#deb[@]} packages (${!deb[*]}), lintian without errors, files, dependencies and korbu from the unpacked root all good"
