#!/usr/bin/env bash
# Installs the npm tools the tests use (html-validate, pinned in
# tests/writers/package-lock.json to a release that runs on Debian 12's
# Node.js 18 as well as on later ones). As root, a machine without Node.js
# gets Debian's nodejs and npm first. With no Node.js, or one the pinned
# release does not support, the page validation tests skip themselves.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/tests/writers"
node_packages=(nodejs npm ca-certificates)

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "node-tools: installing Debian's nodejs and npm" >&2
    export DEBIAN_FRONTEND=noninteractive
    # ca-certificates is only recommended by nodejs, yet npm needs it to
    # reach the registry. A fresh machine's package lists may be empty: read
    # them once when the first try finds nothing to install.
    apt-get install -y -qq --no-install-recommends "${node_packages[@]}" >/dev/null 2>&1 ||
      { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${node_packages[@]}" >/dev/null; } ||
      echo "node-tools: could not install ${node_packages[*]}" >&2
  else
    echo "node-tools: no Node.js and npm; to validate the report pages, run as root:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${node_packages[*]}" >&2
  fi
fi
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "node-tools: no Node.js; the HTML validation tests will be skipped" >&2
  exit 0
fi

# The pinned html-validate declares node "^18.19.0 || >= 20.6.0".
if ! node -e 'const [major, minor] = process.versions.node.split(".").map(Number);
              process.exit((major === 18 && minor >= 19) || (major === 20 && minor >= 6) || major > 20 ? 0 : 1)'; then
  echo "node-tools: Node.js $(node --version) is too old for the pinned html-validate" \
       "(it needs 18.19 or later); the HTML validation tests will be skipped" >&2
  exit 0
fi
stamp="$dir/node_modules/.package-lock.json"
if [ ! -f "$stamp" ] || [ "$dir/package-lock.json" -nt "$stamp" ]; then
  # engine-strict: a later pin that drops this Node.js fails here, with npm's
  # reason, instead of failing inside the tests.
  npm ci --prefix "$dir" --engine-strict --no-audit --no-fund --loglevel=error >/dev/null ||
    echo "node-tools: npm ci failed; the HTML validation tests will be skipped" >&2
fi
