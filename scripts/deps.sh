#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are present. As root it
# installs what is missing (after one apt-get update); otherwise it names the
# one command that would.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libutfcpp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  hyperfine  # the benchmarks that time whole runs of korbu (bench/*.sh)
  clang-format  # the format check of the C and C++ sources (scripts/check-format.sh)
  libexif-dev libexiv2-dev libtiff-dev libjpeg-dev libpng-dev nlohmann-json3-dev python3-jsonschema
  zlib1g-dev libbrotli-dev
  libexpat1-dev  # the XMP reader's XML parser (library/parsing/xmp_packet.cpp)
  qt6-base-dev qt6-image-formats-plugins fonts-ipafont-gothic
  python3-pytest python3-dask python3-pandas python3-setuptools python3-pip
  python3-distributed  # the Dask tests' clusters, and the process test's cluster beside its pools
  python3-venv  # the test that pip-installs the package into a fresh virtual environment
  mypy  # the check of the Python package's type hints (tests/python/test_types.py)
  dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "deps: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  # A minimal Debian has no sudo: name the line to run as root.
  echo "deps: missing Debian packages; install them as root with:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
