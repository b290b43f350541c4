#!/usr/bin/env bash
# Builds the .deb (through CPack, its library dependencies found by
# dpkg-shlibdeps) and the source tarball, both into build-package/. Two builds
# of the same source give the same bytes: every time in them is
# SOURCE_DATE_EPOCH, by default the last commit's, or without git the newest
# changelog entry's.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  else
    SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' dist/changelog | head -1)" +%s)
  fi
fi
export SOURCE_DATE_EPOCH

# A folder left by another generator than the presets' Ninja starts afresh.
if [ -f build-package/CMakeCache.txt ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' build-package/CMakeCache.txt; then
  rm -rf build-package
fi
cmake --preset package >/dev/null
cmake --build --preset package -j "$jobs"
rm -f build-package/skidpelt*.deb build-package/skidpelt-*.tar.gz
(cd build-package && cpack -G DEB >/dev/null)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-package/CMakeCache.txt)
name=skidpelt-$version
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Exactly the files git tracks, as they stand in the tree: nothing ignored,
  # nothing untracked. Dated by the last commit, so that it builds the same twice.
  git ls-files -z --cached |
    while IFS= read -r -d '' f; do
      if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi
    done |
    tar --null --no-recursion --sort=name --owner=0 --group=0 --numeric-owner \
      --mtime="@$SOURCE_DATE_EPOCH" --transform="flags=r;s,^,$name/," -cf - -T - |
    gzip -9n >"build-package/$name.tar.gz"
else
  # An unpacked tarball: all of it is the source, but for the build folders.
  (cd build-package && cpack --config CPackSourceConfig.cmake >/dev/null)
fi
for f in build-package/skidpelt*.deb "build-package/$name.tar.gz"; do
  echo "built $f"
done
