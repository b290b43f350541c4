#!/usr/bin/env bash
# Filled in by the work that brings it.
set -euo pipefail
echo "scripts/package.sh: nothing here yet"
