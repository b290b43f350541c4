#!/usr/bin/env bash
# Filled in by the work that brings it.
set -euo pipefail
echo "scripts/ci-package-check.sh: nothing here yet"
