#!/usr/bin/env bash
# Installs the Debian packages a task needs: play, test, fuzz or package
# (each includes play). Does nothing when they are all present; uses sudo
# only when not root.
set -euo pipefail

task=${1:-test}

play=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev libgl-dev
  libsdl2-dev libsdl2-mixer-dev libfluidsynth-dev libglib2.0-dev timgm6mb-soundfont
  libgif-dev libxcb1-dev fonts-wine
)
test=(
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxtst6
  fluid-soundfont-gm
)
fuzz=(clang libclang-rt-14-dev)
package=(dpkg-dev file desktop-file-utils appstream)

case "$task" in
  play) packages=("${play[@]}") ;;
  test) packages=("${play[@]}" "${test[@]}") ;;
  fuzz) packages=("${play[@]}" "${test[@]}" "${fuzz[@]}") ;;
  package) packages=("${play[@]}" "${test[@]}" "${package[@]}") ;;
  all) packages=("${play[@]}" "${test[@]}" "${fuzz[@]}" "${package[@]}") ;;
  *) echo "usage: $0 [play|test|fuzz|package|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
