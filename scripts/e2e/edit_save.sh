# shellcheck shell=bash disable=SC2034,SC2154
# scripts/e2e/edit_save.sh - a glyph of the 192/64 font edited, saved under a new
# name and compared byte for byte, then "Quitter": the exit code and the
# credit lines.

# --- Edit glyph 65 of the 192/64 font -------------------------------------------
code=65
cells=("7,1" "8,8" "7,5" "1,1")
"$fonttool" edit "$fonts/S192.FNT" "$work/expected.fnt" "$code" "${cells[@]}"
glyph_point "$code"
click "$px" "$py"
wait_for "the editor" 10 screen_is editor
for cell in "${cells[@]}"; do
  c=${cell%,*} r=${cell#*,}
  cell_point "$c" "$r"
  click "$px" "$py"
  wait_for "cell $cell set" 10 pixel_is $((px + 15)) $((py + 15)) FFFF55
done
click_on ok
rest
wait_for "the edited glyph in green" 10 "$fonttool" check-overview "$shot" "$work/expected.fnt" "$code"
pass "edited glyph $code: set cells ${cells[*]}, shown in green, the rest unchanged"
wait_for "the title marking the edit" 10 title_is "*S192.FNT – HP48 Glyphmill"
pass "the title names the font loaded and marks its unsaved edit: $(xdotool getwindowname "$wid")"

# --- Save under a new name -------------------------------------------------------
click_on sauver
wait_for "the save dialog" 10 screen_is savedialog
xdotool windowfocus "$wid" 2>/dev/null || true
# The proposal is the font's path without its extension: ...\S192.
xdotool key --delay 40 BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 40 edited
xdotool key Return
rest
wait_for "the overview after saving" 10 "$fonttool" check-overview "$shot" "$work/expected.fnt"
saved=$(find "$fonts" -maxdepth 1 -iname 'EDITED.FNT' | head -n1)
[ -n "$saved" ] || fail "no EDITED.fnt in the font directory: $(ls "$fonts")"
size=$(stat -c %s "$saved")
[ "$size" -eq 2066 ] || fail "$(basename "$saved") is $size bytes, not 2066"
cmp "$saved" "$work/expected.fnt" || fail "$(basename "$saved") differs from the expected bytes"
pass "saved $(basename "$saved"): 2066 bytes, byte for byte as expected; no glyph marked modified"
wait_for "the title without the mark" 10 title_is "S192.FNT – HP48 Glyphmill"
pass "after the save the title loses its mark"

# --- Quit ------------------------------------------------------------------------
quit_app
pass "\"Quitter\": exit code 0, the two credit lines in UTF-8"
