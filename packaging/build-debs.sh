#!/usr/bin/env bash
# Builds the Debian packages into OUT_DIR from a release tree in TREE_DIR,
# configured for them: prefix /usr, the multiarch library folder, and no
# RUNPATH in the programs (the library lies in the system's library folder,
# where the loader looks anyway; lintian accepts only $ORIGIN-relative or
# private search paths, and a RUNPATH would come before the local
# administrator's /usr/local libraries).
#   build-debs.sh TREE_DIR OUT_DIR [JOBS]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
tree=$(realpath -m "$1") out=$(realpath -m "$2")
jobs=${3:-$(nproc)}

cmake -S "$source_dir" -B "$tree" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_RPATH=ON \
  -DVKB_DEBIAN_PACKAGES=ON -DVKB_BUILD_TESTS=OFF -DVKB_BUILD_BENCH=OFF >/dev/null
cmake --build "$tree" -j "$jobs"
# Only this run's packages are left in OUT_DIR.
mkdir -p "$out"
rm -f "$out"/*.deb
(cd "$tree" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
