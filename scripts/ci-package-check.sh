#!/usr/bin/env bash
# The .deb passes lintian, installs, starts, finds its data, validates, and
# comes off again; the source tarball holds exactly the tracked files.
# Run as root or with sudo: it installs the package on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."

make package
deb=$(ls build-package/skidpelt_*.deb)
app_id=$(sed -n 's/^set(SKIDPELT_APP_ID \(.*\))$/\1/p' CMakeLists.txt)
version=$(sed -n 's/^project(skidpelt VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
scratch=$(mktemp -d)
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  rm -rf "$scratch"
  "${sudo[@]}" apt-get remove -y -qq skidpelt >/dev/null 2>&1 || true
}
trap cleanup EXIT
fail() { echo "ci-package-check: $*" >&2; exit 1; }

# No error and no warning, and none of the hardening Debian expects missing
# (lintian tells a missing one only as information).
lint_status=0
lint=$(lintian --pedantic --info --display-experimental --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) ||
  lint_status=$?
lint=$(grep -v 'running with root privileges' <<<"$lint" || true)
[ -n "$lint" ] && echo "$lint"
if [ "$lint_status" -ne 0 ] || grep -q 'hardening-' <<<"$lint"; then fail "lintian objects to $deb"; fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  tarball=build-package/skidpelt-$version.tar.gz
  if ! diff <(comm -23 <(git ls-files | sort) <(git ls-files -d | sort)) <(tar tzf "$tarball" | sed "s,^skidpelt-$version/,," | sort) >"$scratch/tar.diff"; then
    cat "$scratch/tar.diff" >&2
    fail "$tarball does not hold exactly the tracked files (< tracked only, > in the tarball only)"
  fi
fi

"${sudo[@]}" apt-get install -y -qq "./$deb" >/dev/null
game=$(dpkg -L skidpelt | grep -E '/(games|bin)/skidpelt$')
echo "installed $game"

out=$("$game" --version)
[ "$out" = "skidpelt $version" ] || fail "skidpelt --version printed '$out', not 'skidpelt $version'"

# Three seconds under the offscreen platform: still running, and it found its data.
HOME="$scratch" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$scratch" \
  "$game" >"$scratch/out" 2>"$scratch/err" &
game_pid=$!
sleep 3
kill -0 "$game_pid" 2>/dev/null || fail "the installed game ended within 3 seconds: $(cat "$scratch/err")"
if grep -q 'skidpelt: no data' "$scratch/err"; then fail "$(grep 'skidpelt: no data' "$scratch/err")"; fi
# The sound and pads come from the installed module, found from the executable.
if grep -q 'skidpelt: no sound or gamepads' "$scratch/err"; then fail "$(grep 'skidpelt: no sound or gamepads' "$scratch/err")"; fi
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" -eq 0 ] || fail "SIGTERM ended the installed game with status $status"

desktop-file-validate "/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
appstream-util validate-relax --nonet "/usr/share/metainfo/$app_id.metainfo.xml"
# The menu starts the game by its full path: /usr/games is not on every PATH.
exec_line=$(grep '^Exec=' "/usr/share/applications/$app_id.desktop")
[ "$exec_line" = "Exec=$game" ] || fail "the menu entry says $exec_line, not Exec=$game"
for doc in README.md changelog.gz copyright; do
  [ -f "/usr/share/doc/skidpelt/$doc" ] || fail "no /usr/share/doc/skidpelt/$doc"
done
icons=$(dpkg -L skidpelt | grep -c '/icons/hicolor/.*/apps/skidpelt\.png$' || true)
[ "$icons" -gt 0 ] || echo "ci-package-check: note: the package holds no menu icons yet"

echo "ci-package-check: the package installs, starts, finds its data and validates"
