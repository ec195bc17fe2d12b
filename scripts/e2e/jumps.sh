# shellcheck shell=bash disable=SC2034,SC2154
# scripts/e2e/jumps.sh - the pointer as a touch screen, a pen tablet or a
# remote desktop moves it, by jumps (xdotool): a press acts where it happens
# with no motion before it, in a window that opens under a pointer that does
# not move and after a jump from outside the window; a stroke quicker than
# the program's passes sets every cell it crosses.

# The window's corner on the X screen.
window_corner() {
  xwininfo -id "$wid" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'
}

# --- A window that opens under a pointer that does not move -----------------------
# The window opens centred on the 1700x1300 screen, at (450, 350): the
# pointer waits where its "Quitter" will be, and only clicks.
mkdir -p "$work/jumps"
point quitter
xdotool mousemove $((450 + px)) $((350 + py))
launch "$work/jumps"
[ "$(window_corner)" = "450 350" ] || fail "the window opened at $(window_corner), not 450 350"
wait_for "the overview under the pointer" 30 screen_is overview
xdotool click 1
ended_as_quitter 'a click on "Quitter" in a window opened under the pointer'
pass "a window opened under a still pointer: one click on \"Quitter\" ends the program"

# --- A jump from outside the window straight onto "Quitter" -------------------------
launch "$work/jumps"
wait_for "the overview" 30 screen_is overview
read -r left top <<<"$(window_corner)"
xdotool mousemove 5 5
sleep 0.2
point quitter
xdotool mousemove $((left + px)) $((top + py)) click 1
ended_as_quitter 'xdotool mousemove onto "Quitter" and click'
pass "xdotool mousemove X Y click 1 from outside the window onto \"Quitter\" ends the program"

# --- A quick stroke across a row of the editor -----------------------------------
# One xdotool command: the press in cell (1, 3), a jump into each of the
# seven cells after it, the release; no pause between them.
launch "$work/jumps"
wait_for "the overview" 30 screen_is overview
glyph_point 0
click "$px" "$py"
rest
wait_for "the editor" 10 screen_is editor
stroke=()
for c in $(seq 1 8); do
  cell_point "$c" 3
  stroke+=(mousemove --window "$wid" "$px" "$py")
  [ "$c" -eq 1 ] && stroke+=(mousedown 1)
done
stroke+=(mouseup 1)
xdotool "${stroke[@]}"
rest
row_set() {
  local c
  for c in $(seq 1 8); do
    cell_point "$c" 3
    pixel_is $((px + 15)) $((py + 15)) FFFF55 || return 1
  done
}
wait_for "all 8 cells of row 3 set" 10 row_set
pass "a quick stroke across row 3 (one xdotool command) sets all 8 of its cells"
click_on ok
rest
wait_for "the overview after the stroke" 10 screen_is overview
quit_app
pass "\"Quitter\" after the stroke: exit code 0, nothing asked"
