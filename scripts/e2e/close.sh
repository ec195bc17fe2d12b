# shellcheck shell=bash disable=SC2034,SC2154
# scripts/e2e/close.sh - under a window manager (openbox), the window closed
# with Alt+F4 while an edited glyph is not saved: the desktop's message box
# asks in French; Escape goes back and the program runs on; "Quitter sans
# enregistrer" ends it as "Quitter" does, the file untouched. With another
# window in front, one click on "Quitter" gives the focus back and ends the
# program, asking nothing.

# The root may still name the window manager that ran before (the server
# never resets): this one is up once the window that the root names exists.
wm_up() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$check" ] && xwininfo -id "$check" >/dev/null 2>&1
}
openbox --sm-disable >"$work/openbox-close.log" 2>&1 &
wm_pid=$!
for _ in $(seq 200); do
  wm_up && break
  kill -0 "$wm_pid" 2>/dev/null || fail "openbox ended at start: $(cat "$work/openbox-close.log")"
  sleep 0.05
done
wm_up || fail "openbox did not start"
mkdir -p "$work/close"
"$fonttool" make wide8 55 "$work/close/A.FNT"
cp "$work/close/A.FNT" "$work/close.before"

# Opens A.FNT, stores an edit of glyph 65 with "O.K." and waits for the mark
# in the title.
edit_unsaved() {
  launch "$work/close" A.FNT
  rest
  wait_for "the overview of A.FNT" 30 screen_is overview
  glyph_point 65
  click "$px" "$py"
  wait_for "the editor" 10 screen_is editor
  cell_point 4 4
  click "$px" "$py"
  click_on ok
  rest
  wait_for "the title marking the edit" 10 title_is "*A.FNT – HP48 Glyphmill"
}

# The message box's window, by its title ("Quitter sans enregistrer", then a
# no-break space and "?"); sets box.
box_title="Quitter sans enregistrer"
find_box() {
  box=$(xwininfo -root -tree | awk -v t="\"$box_title" 'index($0, t) { print $1; exit }')
  [ -n "$box" ]
}
wait_box() {
  for _ in $(seq 200); do
    find_box && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "glyphmill ended instead of asking: $(cat "$work/stderr")"
    sleep 0.05
  done
  fail "no message box \"$box_title ?\" appeared"
}
close_window() {
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  xdotool key alt+F4
}

edit_unsaved
close_window
wait_box
import -window "$box" "$work/close-box.png" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 100); do
  find_box || break
  sleep 0.05
done
find_box && fail "the message box is still there after Escape"
sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "glyphmill ended although the user went back"
title_is "*A.FNT – HP48 Glyphmill" || fail "after going back the title is \"$(xdotool getwindowname "$wid")\""
pass "Alt+F4 with an unsaved edit asks \"$box_title ?\"; Escape goes back, the program runs on"

# Closed again, and "Quitter sans enregistrer": the left one of the box's two
# buttons, in the row at its foot.
close_window
wait_box
read -r box_w box_h <<<"$(xwininfo -id "$box" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')"
xdotool mousemove --window "$box" $((box_w * 31 / 100)) $((box_h - 26)) click 1
ended_as_quitter '"Quitter sans enregistrer"'
cmp -s "$work/close/A.FNT" "$work/close.before" || fail "A.FNT changed although nothing was saved"
pass "\"Quitter sans enregistrer\" ends the program as \"Quitter\" does, A.FNT untouched"

# Another window in front, holding the focus; one click onto "Quitter".
edit_unsaved
xmessage -geometry +0+0 "en avant" >/dev/null 2>&1 &
other_pid=$!
for _ in $(seq 100); do
  [ "$(xdotool getactivewindow 2>/dev/null)" != "$wid" ] && break
  sleep 0.05
done
[ "$(xdotool getactivewindow 2>/dev/null)" != "$wid" ] || fail "the other window did not take the focus"
quit_app
stop_process "$other_pid"
pass "with another window in front, one click on \"Quitter\" gives the focus back and ends, asking nothing"
cmp -s "$work/close/A.FNT" "$work/close.before" || fail "A.FNT changed although nothing was saved"
stop_process "$wm_pid"
wm_pid=""
