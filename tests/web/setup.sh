#!/usr/bin/env bash
# Installs puppeteer-core, as tests/web's lock file pins it, into the build tree: the browser
# tests drive the machine's own Chromium and Firefox with it. Nothing but the npm registry is
# asked, and no browser is downloaded. Usage: setup.sh FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=${1:?usage: setup.sh FOLDER}
mkdir -p "$folder"
if cmp -s "$here/package-lock.json" "$folder/package-lock.json" && [ -d "$folder/node_modules/puppeteer-core" ]; then
  echo "web tests: puppeteer-core is installed in $folder"
  exit 0
fi
command -v npm >/dev/null || { echo "web tests: npm is missing (scripts/deps.sh installs it)" >&2; exit 1; }
cp "$here/package.json" "$here/package-lock.json" "$folder/"
cd "$folder"
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
echo "web tests: puppeteer-core installed in $folder"
