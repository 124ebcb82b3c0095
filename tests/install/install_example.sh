#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks the layout, builds the C
# example against the installed tree with find_package and with pkg-config,
# and runs both, and the installed korbu, on a sample photograph.
#   install_example.sh BUILD_DIR SOURCE_DIR SAMPLE "C_FLAGS"
set -euo pipefail
build=$(realpath "$1") source=$(realpath "$2") sample=$(realpath "$3") cflags=${4:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

libdir=$(ls -d "$prefix"/lib*/ | head -n 1)
libdir=${libdir%/}
for f in share/man/man1/korbu.1 "$libdir"/libvkbcore.so "$libdir"/libvkbcore.so.4 include/vkbcore.h \
         "$libdir"/cmake/vkbcore/vkbcoreConfig.cmake "$libdir"/cmake/vkbcore/vkbcoreConfigVersion.cmake \
         "$libdir"/cmake/vkbcore/vkbcoreTargets.cmake "$libdir"/pkgconfig/vkbcore.pc \
         share/vkbcore/vkb4enu.dll share/vkbcore/vkb4jpn.dll bin/korbu; do
  case $f in /*) path=$f ;; *) path=$prefix/$f ;; esac
  [ -e "$path" ] || fail "missing ${path#"$prefix"/}"
done
runpath=$(readelf -d "$prefix/bin/korbu" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[ "$runpath" = "\$ORIGIN:\$ORIGIN/../${libdir##*/}" ] || fail "bin/korbu has RUNPATH '$runpath'"

# The example, built the CMake way.
cmake -S "$source/examples" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_C_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$cflags" >/dev/null
cmake --build "$work/cmake-build" >/dev/null

# The example, built with a plain compiler line and pkg-config.
export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion vkbcore)" = "$(sed -n 's/^Version: //p' "$libdir/pkgconfig/vkbcore.pc")" ] \
  || fail "pkg-config does not find vkbcore"
# shellcheck disable=SC2046,SC2086
cc -std=c11 -Wall -Werror $cflags -o "$work/list_exif_pc" "$source/examples/list_exif.c" \
   $(pkg-config --cflags --libs vkbcore) -Wl,-rpath,"$(pkg-config --variable=libdir vkbcore)"

module=$(pkg-config --variable=moduledir vkbcore)/vkb4enu.dll
for program in "$work/cmake-build/list_exif" "$work/list_exif_pc"; do
  out=$(env -u LD_LIBRARY_PATH "$program" "$sample" "$module") || fail "$program failed"
  grep -qx 'Make: Canon' <<<"$out" || fail "$program did not list the make: $out"
  grep -qx 'Model: Canon EOS 40D' <<<"$out" || fail "$program did not list the model"
done

# The installed korbu finds its library through its RUNPATH and both modules
# by bare name in the data folder of the tree the library is installed in,
# from any current folder.
for lang in en ja; do
  out=$(cd / && env -u LD_LIBRARY_PATH "$prefix/bin/korbu" --lang $lang --json "$sample") \
    || fail "installed korbu --lang $lang failed"
  grep -q '"tag":271' <<<"$out" || fail "installed korbu --lang $lang listed no Make: $out"
done
grep -q '"name":"メーカー名"' <<<"$out" || fail "installed korbu listed no Japanese names"
echo "install test: layout, find_package, pkg-config and korbu all good"
