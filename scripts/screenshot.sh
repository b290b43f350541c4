#!/usr/bin/env bash
# Makes docs/screenshot.png: a round in play, taken on a private virtual display.
# Needs Debian's xvfb, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
make -s build >/dev/null

display=:57
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
game=
cleanup() { [ -n "$game" ] && kill "$game" 2>/dev/null; kill "$xvfb" 2>/dev/null; }
trap cleanup EXIT
sleep 1

(cd build && SDL_AUDIODRIVER=dummy exec ./skidpelt) >/dev/null 2>&1 &
game=$!

window() {  # the newest visible window whose title matches $1
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "no window $1" >&2
  exit 1
}
click() {  # click X Y inside window $1
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1
}

main=$(window '^Skidpelt$')
xdotool windowfocus --sync "$main"
xdotool key --window "$main" ctrl+n
cars=$(window '^Select Car$')
click "$cars" 40 8        # the first car in the list
sleep 0.3
click "$cars" 184 140     # OK
sleep 2.6                 # Ready, Set, Go!!
xdotool windowfocus --sync "$main"
for _ in 1 2 3 4 5; do xdotool key --window "$main" Up; sleep 0.05; done
sleep 2.5
mkdir -p docs
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage docs/screenshot.png
echo "wrote docs/screenshot.png"
