#!/usr/bin/env bash
# Installs the npm tools the tests use (html-validate, pinned in
# tests/writers/package-lock.json) when Node.js 20 or later is present. With
# no Node.js, or an older one, the page validation tests skip themselves.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/tests/writers"

if ! command -v node >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then
  echo "node-tools: installing Debian's nodejs and npm" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null || true
fi
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "node-tools: no Node.js; the HTML validation tests will be skipped" >&2
  exit 0
fi
major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$major" -lt 20 ]; then
  echo "node-tools: Node.js $major is older than 20; the HTML validation tests will be skipped" >&2
  exit 0
fi
stamp="$dir/node_modules/.package-lock.json"
if [ ! -f "$stamp" ] || [ "$dir/package-lock.json" -nt "$stamp" ]; then
  npm ci --prefix "$dir" --no-audit --no-fund --loglevel=error >/dev/null ||
    echo "node-tools: npm ci failed; the HTML validation tests will be skipped" >&2
fi
