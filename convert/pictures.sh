#!/usr/bin/env bash
# Pictures of what glyphmill-font makes (glyphmill-font-render.png and
# glyphmill-font-sheet.png), made by the program itself from X.org's 5x8
# fixed font (xfonts-base):
#   convert/pictures.sh GLYPHMILL-FONT OUTDIR          writes them into OUTDIR
#   convert/pictures.sh GLYPHMILL-FONT --check DOCDIR  fails when DOCDIR's differ
#                                                      (ImageMagick's compare)
set -euo pipefail
program=$1
shift
font=/usr/share/fonts/X11/misc/5x8.pcf.gz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" convert "$font" "$work/5x8.fnt" 2>/dev/null
"$program" render "$work/5x8.fnt" "HP48: π ≤ ∞, ∫ √ Σ → ▶ α∂θ" "$work/glyphmill-font-render.png" --scale 4
"$program" convert "$work/5x8.fnt" "$work/glyphmill-font-sheet.png" --scale 2
if [ "${1:-}" = --check ]; then
  for picture in glyphmill-font-render.png glyphmill-font-sheet.png; do
    if ! compare -metric AE "$work/$picture" "$2/$picture" null: 2>/dev/null; then
      echo "$2/$picture is out of date: convert/pictures.sh $program $2" >&2
      exit 1
    fi
  done
  exit 0
fi
cp "$work"/glyphmill-font-*.png "$1"/
