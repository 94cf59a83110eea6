#!/usr/bin/env bash
# Takes the README's screenshot, docs/screenshot.png: the editor on a small game-like dictionary,
# in a virtual X display, a texture with transparent parts shown over the checkerboard at 3x, the
# status bar saying what it is. The editor keeps its settings and its undo copies in the work
# folder, not the user's. Installs Xvfb, xdotool and ImageMagick when they are missing and brings
# the build in build/ up to date first.
set -euo pipefail
PELVANOX_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$PELVANOX_ROOT/scripts/setup.sh"
pelvanox_install_missing xvfb xdotool imagemagick fonts-dejavu-core

editor=$PELVANOX_ROOT/build/app/pelvanox
txdtool=$PELVANOX_ROOT/build/tools/txdtool
pelvanox_install_missing "${pelvanox_packages[@]}"
pelvanox_build "$PELVANOX_ROOT/build" -DCMAKE_BUILD_TYPE=Release -DPELVANOX_TESTS=OFF -DPELVANOX_BENCH=OFF >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The dictionary: the new dictionary's texture and two more, painted and renamed as in a game file.
txd=$work/generic.txd
"$txdtool" new "$txd" >/dev/null
"$txdtool" new-image "$txd" >/dev/null
"$txdtool" new-image "$txd" >/dev/null
paint() {  # row name picture-arguments...
  local row=$1 name=$2
  shift 2
  convert -size 64x64 "$@" -alpha set -channel A -evaluate set 100% +channel \
    -define bmp3:alpha=true -depth 8 BMP3:"$work/$name.bmp"
  "$txdtool" import "$txd" "$row" "$work/$name.bmp" >/dev/null &&
    "$txdtool" rename "$txd" "$row" "$name" >/dev/null &&
    "$txdtool" rename-alpha "$txd" "$row" "${name}m" >/dev/null ||
    echo "screenshot.sh: texture $row keeps its placeholder picture" >&2
}
paint 1 brickwall pattern:bricks -fill '#a0442c' -opaque black -fill '#d8c8b0' -opaque white
paint 2 grass plasma:green-darkgreen
# A sign with a transparent surround and a half-transparent rim, for the checkerboard: its colour
# and, as grey, its alpha are imported one after the other.
convert -size 64x64 xc:none -fill '#2f62b8' -draw "circle 32,32 32,6" -fill 'rgba(255,255,255,0.5)' \
  -draw "circle 32,32 32,26" -fill white -stroke white -strokewidth 4 -draw "line 14,32 44,32" \
  -draw "polygon 44,22 54,32 44,42" "$work/road_sign.png"
convert "$work/road_sign.png" -background '#2f62b8' -alpha remove -alpha set -channel A -evaluate set 100% +channel \
  -define bmp3:alpha=true -depth 8 BMP3:"$work/road_sign.bmp"
convert "$work/road_sign.png" -alpha extract -colorspace sRGB -type TrueColor -alpha set -channel A \
  -evaluate set 100% +channel -define bmp3:alpha=true -depth 8 BMP3:"$work/road_signm.bmp"
"$txdtool" import "$txd" 3 "$work/road_sign.bmp" >/dev/null &&
  "$txdtool" import "$txd" 3 "$work/road_signm.bmp" --alpha >/dev/null &&
  "$txdtool" rename "$txd" 3 road_sign >/dev/null && "$txdtool" rename-alpha "$txd" 3 road_signm >/dev/null ||
  echo "screenshot.sh: texture 3 keeps its placeholder picture" >&2

# A display of our own: Xvfb picks a free number and writes it to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "screenshot.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache "$editor" "$txd" &
pids+=($!)
window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^Pelvanox 2\.8' 2>/dev/null | head -n1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "screenshot.sh: the editor's window did not appear" >&2; exit 1; }
sleep 1.5  # the first paint of the list and the picture
# The third texture; Tab twice from the list reaches the checkerboard box; Ctrl++ twice is 3x.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key --window "$window" --delay 150 Down Down Tab Tab space ctrl+plus ctrl+plus
sleep 1

mkdir -p "$PELVANOX_ROOT/docs"
import -window "$window" -strip -define png:exclude-chunk=date,time "$PELVANOX_ROOT/docs/screenshot.png"
echo "docs/screenshot.png: $(identify -format '%wx%h' "$PELVANOX_ROOT/docs/screenshot.png")"
