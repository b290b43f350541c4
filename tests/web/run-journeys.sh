#!/usr/bin/env bash
# The replay check held to the desktop's, then the browser journeys:
# puppeteer-core as the lock file pins it, driving the system's Chromium and
# Firefox; no browser is ever downloaded. --only-install installs the tooling
# and runs nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."
export PUPPETEER_SKIP_DOWNLOAD=1
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
fi
[ "${1:-}" = --only-install ] && exit 0
exec node --test --test-concurrency=2 tests/web/serve.mjs tests/web/verify.mjs tests/web/page-logic.mjs tests/web/journeys/*.mjs
