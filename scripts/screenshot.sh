#!/usr/bin/env bash
# Makes docs/screenshot.png: a round in full cry, taken on a private virtual
# display. It jumps to round 3 with the skill code, where children, old ladies
# and does cross, drives through the field for a while, and keeps the frame
# that shows the most of it: a person, a doe, and blood on the road.
# Needs Debian's xvfb, xdotool and imagemagick. SCREENSHOT_DISPLAY picks the
# display (default :57).
set -euo pipefail
cd "$(dirname "$0")/.."
make -s build >/dev/null

display=${SCREENSHOT_DISPLAY:-:57}
frames=$(mktemp -d)
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
game=
cleanup() {
  xdotool keyup Up Left Right 2>/dev/null || true
  [ -n "$game" ] && { kill "$game" 2>/dev/null || true; }
  kill "$xvfb" 2>/dev/null || true
  if [ -n "${SCREENSHOT_KEEP:-}" ]; then rm -rf "$SCREENSHOT_KEEP" && mv "$frames" "$SCREENSHOT_KEEP"; else rm -rf "$frames"; fi
}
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
click() {  # click X Y inside window $1, once it has settled where it shows
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1
}
press() {  # click X Y in the window titled $1 until it closes
  local id
  for _ in 1 2 3; do
    id=$(window "$1")
    click "$id" "$2" "$3"
    for _ in $(seq 30); do
      xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
      sleep 0.1
    done
  done
  echo "window $1 stays" >&2
  [ -n "${SCREENSHOT_KEEP:-}" ] && import -window root "$SCREENSHOT_KEEP-stuck.png"
  exit 1
}
# How many pixels of frame $1 have exactly one of the colours given.
count() {
  local f=$1 total=0 n
  shift
  for colour in "$@"; do
    n=$(convert "$f" -fill black +opaque "$colour" -fill white -opaque "$colour" -format '%[fx:int(mean*w*h+0.5)]' info:)
    total=$((total + n))
  done
  echo "$total"
}

sleep 3                   # the splash hands over to the main window
main=$(window '^Skidpelt$')
xdotool windowfocus --sync "$main"
xdotool key ctrl+n
click "$(window '^Select Car$')" 40 8   # the first car in the list
press '^Select Car$' 184 140             # OK
sleep 2.6                                # Ready, Set, Go!!
xdotool windowfocus --sync "$main"
xdotool type --delay 80 gullwhisk
press '^Cheater!!$' 46 86                # round 3
click "$(window '^Round Over$')" 268 268  # OK
sleep 2.6
xdotool windowfocus --sync "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"

# The field fills while the car stands; then the car weaves through it at a
# fair pace while frames are taken as fast as the server gives them.
sleep 6
xdotool keydown Up
sleep 0.6
xdotool keyup Up
(
  n=0
  while [ ! -e "$frames/stop" ]; do
    n=$((n + 1))
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -depth 8 "$frames/$(printf %04d $n).ppm"
  done
) &
shooter=$!
RANDOM=7
for i in $(seq 1 80); do
  [ $((i % 6)) -eq 0 ] && { xdotool keydown Up; sleep 0.1; xdotool keyup Up; }
  key=Left
  [ $((RANDOM % 2)) -eq 0 ] && key=Right
  xdotool keydown "$key"
  sleep "0.$((2 + RANDOM % 5))"
  xdotool keyup "$key"
done
touch "$frames/stop"
wait "$shooter"

# The best frame: a person, a doe and a splat on the field, then blood on the
# car. The sprites' own colours are counted in the raw pixels.
best=$(python3 - "$frames" <<'PY'
import glob, sys
def count(data, *colours):
    return sum(data.count(bytes(c)) for c in colours)
best, best_score = None, -1
for f in sorted(glob.glob(sys.argv[1] + "/*.ppm")):
    data = open(f, "rb").read()
    people = count(data, (236, 36, 36), (150, 40, 150))
    does = count(data, (148, 80, 34))
    splats = count(data, (168, 10, 20), (112, 4, 12))
    bonnet = count(data, (143, 18, 8), (155, 6, 6), (109, 7, 7), (226, 91, 18), (128, 37, 34))
    score = 1000 * (people > 15) + 1000 * (does > 40) + 1000 * (splats > 30) + min(bonnet, 60)
    if score > best_score:
        best, best_score = f, score
print(best, best_score, len(glob.glob(sys.argv[1] + "/*.ppm")))
PY
)
read -r frame score taken <<<"$best"
mkdir -p docs
convert "$frame" docs/screenshot.png
echo "wrote docs/screenshot.png (frame $(basename "$frame" .ppm) of $taken, score $score)"
