#!/usr/bin/env bash
# Builds the .deb (through CPack, its library dependencies found by
# dpkg-shlibdeps) and the source tarball, both into build-package/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

# A folder left by another generator than the presets' Ninja starts afresh.
if [ -f build-package/CMakeCache.txt ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' build-package/CMakeCache.txt; then
  rm -rf build-package
fi
cmake --preset package >/dev/null
cmake --build --preset package -j "$jobs"
rm -f build-package/skidpelt*.deb build-package/skidpelt-*.tar.gz
(cd build-package && cpack -G DEB >/dev/null && cpack --config CPackSourceConfig.cmake >/dev/null)
for f in build-package/skidpelt*.deb build-package/skidpelt-*.tar.gz; do
  echo "built $f"
done
