#!/usr/bin/env bash
# Draws the program's pictures into resources/app/ with ImageMagick. The PNG files are kept in
# the repository, so a build needs no ImageMagick; run this only to change a picture.
set -euo pipefail
cd "$(dirname "$0")/app"
command -v convert >/dev/null || { echo "make_pictures.sh: ImageMagick's convert is needed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

font=DejaVu-Sans-Bold
convert -list font | grep -q "Font: $font\$" || font=Helvetica-Bold

# The emblem of a dictionary: four texture tiles, the last one see-through (a checker).
tiles() {  # size file
  local s=$1 h=$(($1 / 2))
  convert -size "${s}x${s}" xc:none \
    -fill '#d9472b' -draw "rectangle 0,0 $((h - 1)),$((h - 1))" \
    -fill '#3a8f3e' -draw "rectangle $h,0 $((s - 1)),$((h - 1))" \
    -fill '#2f62b8' -draw "rectangle 0,$h $((h - 1)),$((s - 1))" \
    \( -size "$((s - h))x$((s - h))" pattern:checkerboard -scale "$((s - h))x$((s - h))" \) \
    -geometry "+$h+$h" -composite "$2"
}

# MAINICON, the application: the tiles on a dark rounded plate with a bright frame.
main_icon() {  # size file
  local s=$1 r=$(($1 / 6)) m=$(($1 / 8))
  tiles $((s - 2 * m - 2)) "$work/tiles.png"
  convert -size "${s}x${s}" xc:none -fill '#1f2430' -stroke '#f0c040' -strokewidth "$((s / 24 + 1))" \
    -draw "roundrectangle 1,1 $((s - 2)),$((s - 2)) $r,$r" \
    "$work/tiles.png" -geometry "+$((m + 1))+$((m + 1))" -composite \
    -depth 8 -strip -define png:exclude-chunk=date,time "$2"
}
main_icon 48 MAINICON.png
main_icon 256 MAINICON-256.png

# TXDICON, the document: a page with a folded corner and the tiles on it.
tiles 22 "$work/tiles22.png"
convert -size 48x48 xc:none -fill white -stroke '#505050' -strokewidth 1 \
  -draw "polygon 8,2 31,2 40,11 40,45 8,45" \
  -fill '#d0d0d0' -draw "polygon 31,2 31,11 40,11" \
  "$work/tiles22.png" -geometry +13+17 -composite \
  -depth 8 -strip -define png:exclude-chunk=date,time TXDICON.png

# The about emblem, 32 x 32.
main_icon 32 emblem.png

# The start picture, 200 x 165 in 256 colours.
tiles 56 "$work/tiles56.png"
convert -size 200x165 gradient:'#2a3344'-'#10141c' \
  "$work/tiles56.png" -geometry +72+16 -composite \
  -font "$font" -fill '#f0c040' -pointsize 26 -gravity north -annotate +0+80 'Pelvanox' \
  -font "${font%-Bold}" -fill '#c8d0dc' -pointsize 13 -annotate +0+116 'open a .txd to begin' \
  -fill '#8090a8' -pointsize 10 -annotate +0+140 'File > Open TXD  or drop a file here' \
  -colors 256 -type Palette -depth 8 -strip -define png:exclude-chunk=date,time PNG8:start.png

# The tool button glyphs, 16 x 16. The top-left pixel's colour is the see-through one.
glyph() {  # name draw-arguments...
  local name=$1
  shift
  convert -size 16x16 xc:"#ff00ff" +antialias "$@" -depth 8 -strip -define png:exclude-chunk=date,time "$name.png"
}
mkdir -p glyphs
cd glyphs
# New txd: a page with a plus.
glyph btn_new -fill white -stroke '#404040' -draw "polygon 3,1 10,1 13,4 13,14 3,14" \
  -fill '#2a8a2a' -stroke none -draw "rectangle 7,5 8,12" -draw "rectangle 4,8 11,9"
# Open TXD: a folder.
glyph btn_open -fill '#f0c040' -stroke '#806010' -draw "polygon 1,3 6,3 7,5 14,5 14,13 1,13" \
  -fill '#f8dc80' -draw "polygon 1,13 3,7 15,7 14,13"
# Import: an arrow into a tray.
glyph btn_import1 -fill none -stroke '#404040' -draw "polyline 2,9 2,14 13,14 13,9" \
  -stroke '#2f62b8' -strokewidth 2 -draw "line 7,1 7,9" -fill '#2f62b8' -strokewidth 1 -draw "polygon 3,7 11,7 7,11"
# Export: an arrow out of a tray.
glyph btn_export1 -fill none -stroke '#404040' -draw "polyline 2,9 2,14 13,14 13,9" \
  -stroke '#d9472b' -strokewidth 2 -draw "line 7,4 7,11" -fill '#d9472b' -strokewidth 1 -draw "polygon 3,5 11,5 7,1"
# alpha mix view: a colour half and a grey half.
glyph btn_alphaview -fill '#2f62b8' -stroke '#404040' -draw "rectangle 1,2 7,13" \
  -fill '#b0b0b0' -draw "rectangle 8,2 14,13"
# toggle image info: a table.
glyph btn_imageeditor -fill white -stroke '#404040' -draw "rectangle 1,2 14,13" \
  -draw "line 1,6 14,6" -draw "line 1,10 14,10" -draw "line 6,2 6,13"
# about: an i in a circle.
glyph about -fill '#2f62b8' -stroke '#1a3c78' -draw "circle 7,7 7,1" \
  -fill white -stroke none -draw "rectangle 6,6 8,11" -draw "rectangle 6,3 8,4"
