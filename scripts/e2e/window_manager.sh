# shellcheck shell=bash disable=SC2034,SC2154
# scripts/e2e/window_manager.sh - under a window manager (openbox) and a German
# keyboard: the window keeps its minimum size of 800x600 when asked to
# shrink, carries the icon's glyph in _NET_WM_ICON, and dead keys typed into
# the save dialog give no letter.

# --- Under a window manager: the minimum size, the icon, dead keys -------------
# A window manager is what holds a window to its size hints; the German
# layout has dead acute and circumflex keys.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm_pid" 2>/dev/null || fail "openbox ended at start: $(cat "$work/openbox.log")"
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
setxkbmap de || fail "setxkbmap de failed"
mkdir -p "$work/wm"
launch "$work/wm"
rest
wait_for "the overview under openbox" 30 screen_is overview

# The window may grow, and asked to shrink below 800x600 it stops there: from
# 900x700, the request for 600x450 ends at 800x600.
wait_geometry() {
  for _ in $(seq 100); do
    [ "$(window_geometry)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "the window is $(window_geometry), not $1, after $2"
}
xdotool windowsize "$wid" 900 700
wait_geometry 900x700 "asking for 900x700"
xdotool windowsize "$wid" 600 450
wait_geometry 800x600 "asking for 600x450"
xdotool windowsize "$wid" 600 450
sleep 0.5
[ "$(window_geometry)" = 800x600 ] || fail "the window is $(window_geometry) after asking for 600x450 again"
pass "under openbox, asked for 600x450 the window stays 800x600"

# _NET_WM_ICON: 64x64, and at the middle of each of the glyph's 8x8 cells
# (cells 6 pixels apart from pixel 9, dots of 4) the screen's yellow exactly
# where data/icon_glyph.txt sets a cell, the icon's black elsewhere.
icon=$(xprop -id "$wid" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //; s/,//g')
read -r -a icon_words <<<"$icon"
[ "${#icon_words[@]}" -eq $((2 + 64 * 64)) ] && [ "${icon_words[0]}" -eq 64 ] && [ "${icon_words[1]}" -eq 64 ] ||
  fail "_NET_WM_ICON is not one 64x64 picture: $(xprop -id "$wid" _NET_WM_ICON | head -n1)"
glyph_file="$here/../data/icon_glyph.txt"
row=0
wrong=0
while read -r cells; do
  for column in $(seq 0 7); do
    x=$((9 + 6 * column + 1)) y=$((9 + 6 * row + 1))
    argb=$(printf '%08X' "${icon_words[$((2 + y * 64 + x))]}")
    want=FF000000
    [ "${cells:$column:1}" = "#" ] && want=FFFFFF55
    [ "$argb" = "$want" ] || wrong=$((wrong + 1))
  done
  row=$((row + 1))
done < <(grep -E '^[#.]{8}$' "$glyph_file")
[ "$row" -eq 8 ] || fail "data/icon_glyph.txt holds $row rows of cells, not 8"
[ "$wrong" -eq 0 ] || fail "$wrong of the icon's 64 cells differ from data/icon_glyph.txt"
pass "_NET_WM_ICON: 64x64, the 64 cells of data/icon_glyph.txt"

# Dead keys in the save dialog: acute then e and circumflex then a compose
# é and â, which the dialog refuses as it refuses any accented letter;
# acute then q composes nothing. Only x and y reach the name.
click_on sauver
wait_for "the save dialog under openbox" 10 screen_is savedialog
xdotool windowfocus "$wid" 2>/dev/null || true
# The proposal is ...\WM\NOUVEAU: seven letters off, then the keys.
xdotool key --delay 40 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool key --delay 40 dead_acute e dead_circumflex a x dead_acute q y Return
rest
wait_for "the overview after the dead keys" 10 screen_is overview
for _ in $(seq 100); do
  [ -n "$(ls "$work/wm")" ] && break
  sleep 0.05
done
[ "$(ls "$work/wm")" = XY.fnt ] || fail "after the dead keys the directory holds: $(ls "$work/wm")"
pass "German layout: dead acute + e, dead circumflex + a, dead acute + q add no letter; the file is XY.fnt"
quit_app
[ ! -s "$work/stderr" ] || fail "glyphmill wrote on stderr under openbox: $(head -c 300 "$work/stderr")"
pass "\"Quitter\" under openbox: exit code 0, nothing on stderr"
stop_process "$wm_pid"
wm_pid=""
setxkbmap us
