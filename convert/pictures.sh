#!/usr/bin/env bash
# Pictures of what glyphmill-font makes (glyphmill-font-render.png,
# glyphmill-font-sheet.png, and glyphmill-font-edit-NAME.png: for each
# operation of edit a few glyphs before and after it), made by the program
# itself from X.org's 5x8 fixed font (xfonts-base):
#   convert/pictures.sh GLYPHMILL-FONT OUTDIR          writes them into OUTDIR
#   convert/pictures.sh GLYPHMILL-FONT --check DOCDIR  fails when DOCDIR's differ
#                                                      (ImageMagick's compare)
set -euo pipefail
program=$1
shift
fonts=/usr/share/fonts/X11/misc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" convert "$fonts/5x8.pcf.gz" "$work/5x8.fnt" 2>/dev/null
"$program" render "$work/5x8.fnt" "HP48: π ≤ ∞, ∫ √ Σ → ▶ α∂θ" "$work/glyphmill-font-render.png" --scale 4
"$program" convert "$work/5x8.fnt" "$work/glyphmill-font-sheet.png" --scale 2

# TEXT's ASCII characters as the characters 128 above them, U+00A0 to
# U+00FF: under --charset raw, the codes where an edit keeps the glyphs of
# codes 32 to 127 as they were.
above() {
  local text=$1 i code out=""
  for ((i = 0; i < ${#text}; i++)); do
    printf -v code '%d' "'${text:i:1}"
    code=$((code + 128))
    if [ "$code" -lt 192 ]; then
      out+=$(printf '%b' "\\xc2\\x$(printf '%x' "$code")")
    else
      out+=$(printf '%b' "\\xc3\\x$(printf '%x' $((code - 64)))")
    fi
  done
  printf '%s' "$out"
}
# edit_picture NAME SAMPLE OPERATION...: glyphmill-font-edit-NAME.png, the
# SAMPLE's glyphs as they were, an arrow, and the same codes after the
# operations, which work on codes 32 to 127 alone (the copies and swaps
# write the codes they name).
edit_picture() {
  local name=$1 sample=$2 codes=(--codes 32-127)
  shift 2
  case $1 in --copy | --copy-from | --swap) codes=() ;; esac
  "$program" edit "$work/5x8.fnt" "$work/$name.fnt" --copy 32-127:160 "$@" "${codes[@]}"
  "$program" render "$work/$name.fnt" "$(above "$sample -> ")$sample" "$work/glyphmill-font-edit-$name.png" \
    --charset raw --scale 4
}
edit_picture flip-h Fg7 --flip h
edit_picture flip-v Fg7 --flip v
edit_picture rotate Fg7 --rotate 90
edit_picture invert Fg7 --invert
# The shift's warning names the pixels it loses.
edit_picture shift Fg7 --shift 2,-2 2>/dev/null
edit_picture wrap Fg7 --shift 2,-2 --wrap
edit_picture bold Fg7 --bold
edit_picture italic Fg7 --italic
# One column right first, so that the outline has room on the left (the
# widest glyphs of other codes lose pixels, and the warning says so).
edit_picture outline Fg7 --shift 1,0 --outline 2>/dev/null
edit_picture underline Fg7 --underline 8
edit_picture clear Fg7 --clear
edit_picture copy ABCabc --copy 65-67:97
edit_picture copy-from 0123 --copy-from "$fonts/4x6.pcf.gz" 48-57:48
edit_picture swap ABCabc --swap 65-67:97

if [ "${1:-}" = --check ]; then
  for made in "$work"/glyphmill-font-*.png; do
    picture=$(basename "$made")
    if ! compare -metric AE "$made" "$2/$picture" null: 2>/dev/null; then
      echo "$2/$picture is out of date: convert/pictures.sh $program $2" >&2
      exit 1
    fi
  done
  exit 0
fi
cp "$work"/glyphmill-font-*.png "$1"/
