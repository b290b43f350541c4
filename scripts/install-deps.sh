#!/usr/bin/env bash
# Installs the Debian packages a task needs: play, test, fuzz, package, bench
# or web (each includes play). Does nothing when they are all present. Runs apt as
# root, through sudo when there is one; apt's own lines go to a log that is
# shown only when it fails.
set -euo pipefail

task=${1:-test}

play=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev qt6-wayland libgl-dev
  libsdl2-dev libsdl2-mixer-dev libfluidsynth-dev libglib2.0-dev timgm6mb-soundfont
  libgif-dev libxcb1-dev libxcb-randr0-dev fonts-wine
)
test=(
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxtst6 libxdamage1
  fluid-soundfont-gm
)
# llvm: the llvm-profdata and llvm-cov that report the fuzz targets' line coverage.
fuzz=(clang libclang-rt-14-dev llvm)
package=(dpkg-dev file git desktop-file-utils appstream appstream-util lintian)
# The benchmarks' yardstick for starting up: another small game, timed beside ours.
bench=(ri-li)
# The web edition and its journeys in Chromium and Firefox; npm below. fonttools
# puts the page's font into WOFF2.
web=(emscripten binaryen nodejs googletest vorbis-tools python3 fonttools python3-brotli chromium firefox-esr)

case "$task" in
  play) packages=("${play[@]}") ;;
  test) packages=("${play[@]}" "${test[@]}") ;;
  fuzz) packages=("${play[@]}" "${test[@]}" "${fuzz[@]}") ;;
  bench) packages=("${play[@]}" "${test[@]}" "${bench[@]}") ;;
  package) packages=("${play[@]}" "${test[@]}" "${package[@]}") ;;
  web) packages=("${play[@]}" "${web[@]}") ;;
  all) packages=("${play[@]}" "${test[@]}" "${fuzz[@]}" "${package[@]}" "${bench[@]}" "${web[@]}") ;;
  *) echo "usage: $0 [play|test|fuzz|package|bench|web|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# Debian's nodejs comes without npm; a nodejs from elsewhere brings its own,
# which Debian's npm would conflict with. So npm only where the command is missing.
case "$task" in
  web|all) command -v npm >/dev/null || missing+=(npm) ;;
esac
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: these Debian packages are missing; as root, run" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi

echo "install-deps: installing ${missing[*]} and what they need; this can take a few minutes"
log=$(mktemp "${TMPDIR:-/tmp}/skidpelt-install-deps.XXXXXX")
# apt's progress on one line that updates in place, when someone is watching.
watching=false
[ -t 1 ] && watching=true
progress() {
  local kind package percent rest line shown=
  while IFS=: read -r kind package percent rest; do
    $watching || continue
    case $kind in
      dlstatus) line=$(printf '  downloading %3d%%' "${percent%%.*}") ;;
      pmstatus) line=$(printf '  installing  %3d%%' "${percent%%.*}") ;;
      *) continue ;;
    esac
    [ "$line" = "$shown" ] || printf '\r%s' "$line"
    shown=$line
  done
  if $watching; then printf '\r%24s\r' ''; fi
}
# The status lines come on fd 3, opened inside the root shell: sudo closes
# any beyond standard error.
apt() {
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive LOG="$log" bash -c \
    'apt-get -o APT::Status-Fd=3 "$@" 3>&1 >>"$LOG" 2>&1' apt-get "$@" | progress
}
if ! apt update || ! apt install -y --no-install-recommends "${missing[@]}"; then
  echo "install-deps: apt-get failed; the end of its log, $log:" >&2
  tail -n 25 "$log" >&2
  exit 1
fi
rm -f "$log"
echo "install-deps: done"
