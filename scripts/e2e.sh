#!/usr/bin/env bash
# End-to-end test of the real glyphmill binary in a real X window (Xvfb):
# moves and clicks the pointer on the first screen and compares the window
# pixel for pixel with the headless framebuffer after the same input (after a
# few steps, a click, a sweep of 200 small steps, and in a window resized to
# scale 2 against the headless frame at scale 2 with black bars), loads
# fonts of the three layouts through "Charger" and checks every dot of the
# overview against the files, edits a glyph, saves it under a new name and
# compares the file byte for byte, quits and checks the exit code and the
# credit lines. Then starts the program on a font file named on the command
# line (a long name, so under its alias), checks that the first overview shows
# it, and that "Sauver" and Enter rewrite that same file. Then, under a window
# manager (openbox) and a German keyboard: the window keeps its minimum size
# of 800x600 when asked to shrink, carries the icon's glyph in _NET_WM_ICON,
# and dead keys typed into the save dialog give no letter. Then, beside a
# Wayland compositor that offers no input (weston, headless), the program
# asked to start on Wayland opens its window on the X display instead, and
# without one ends with exit code 1, silently. Also checks that without any
# display the program ends with exit code 1 and says nothing, and that
# --version and a bad command line need no display at all.
#
#   scripts/e2e.sh GLYPHMILL FONTTOOL SCREENSHOTS
#
# FONTTOOL and SCREENSHOTS are the build's glyphmill_fonttool
# (tools/fonttool.cpp) and glyphmill_screenshots (tools/screenshots.cpp).
# Needs Xvfb, xdotool, xwininfo, xprop, ImageMagick's import, compare and
# convert, openbox, setxkbmap and weston (scripts/install-deps.sh).
set -euo pipefail
# shellcheck source=scripts/xvfb.sh
. "$(dirname "$0")/xvfb.sh"

if [ $# -ne 3 ]; then
  echo "usage: $0 GLYPHMILL FONTTOOL SCREENSHOTS" >&2
  exit 2
fi
glyphmill=$(realpath "$1")
fonttool=$(realpath "$2")
screenshots=$(realpath "$3")

for tool in Xvfb xdotool xwininfo xprop import compare convert openbox setxkbmap weston; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

# The keyboard's compose table is the program's own unless the user names one.
unset XCOMPOSEFILE

# The save dialog proposes the font's path up to its first dot, so the test
# directory's path must not hold one.
base="${TMPDIR:-/tmp}"
case "$base" in *.*) base=/tmp ;; esac
work=$(mktemp -d "$base/gmXXXXXX")
fonts="$work/fonts"
shot="$work/shot.png"
xvfb_pid=""
app_pid=""
wm_pid=""
weston_pid=""
passed=0

cleanup() {
  local rc=$?
  [ -z "$wm_pid" ] || stop_process "$wm_pid"
  [ -z "$weston_pid" ] || stop_process "$weston_pid"
  stop_started
  if [ "$rc" -eq 0 ]; then
    rm -rf "$work"
  else
    echo "e2e: screenshots and logs kept in $work" >&2
  fi
}
trap cleanup EXIT

log() { echo "e2e: $*"; }
fail() {
  echo "e2e: FAIL: $*" >&2
  exit 1
}
pass() {
  passed=$((passed + 1))
  log "ok - $*"
}

# --- No display: exit code 1, nothing written ---------------------------------
mkdir -p "$work/nodisplay" "$work/noruntime"
chmod 700 "$work/noruntime"
set +e
(cd "$work/nodisplay" && exec timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY \
  XDG_RUNTIME_DIR="$work/noruntime" "$glyphmill" >"$work/nodisplay.out" 2>"$work/nodisplay.err" </dev/null)
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "without a display the exit code is $rc, not 1"
[ ! -s "$work/nodisplay.out" ] || fail "without a display the program wrote: $(head -c 300 "$work/nodisplay.out")"
[ ! -s "$work/nodisplay.err" ] || fail "without a display the program wrote on stderr: $(head -c 300 "$work/nodisplay.err")"
pass "no display: exit code 1, no output"

# --- The command line needs no display for --version or a usage error -----------
set +e
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$glyphmill" --version 2>"$work/version.err")
rc=$?
env -u DISPLAY -u WAYLAND_DISPLAY "$glyphmill" one.fnt two.fnt >"$work/usage.out" 2>"$work/usage.err"
usage_rc=$?
set -e
if [ "$rc" -ne 0 ] || [ "${version#HP48 Glyphmill }" = "$version" ] || [ -s "$work/version.err" ]; then
  fail "--version: exit code $rc, output \"$version\""
fi
if [ "$usage_rc" -ne 2 ] || [ -s "$work/usage.out" ] || [ "$(wc -l <"$work/usage.err")" -ne 1 ]; then
  fail "two files: exit code $usage_rc, stderr \"$(cat "$work/usage.err")\""
fi
pass "--version: the version on stdout, exit code 0; two files: one usage line on stderr, exit code 2"

# --- Fonts of the three layouts from known pixels -------------------------------
mkdir -p "$fonts/SUB"
"$fonttool" make wide8 11 "$fonts/W8.FNT"
"$fonttool" make narrow6 22 "$fonts/N6.FNT"
"$fonttool" make sheet192 33 "$fonts/S192.FNT"
# The dialog lists ".", "..", SUB, then the files by short name:
# 4 N6.FNT, 5 S192.FNT, 6 W8.FNT.
declare -A slot=([N6.FNT]=4 [S192.FNT]=5 [W8.FNT]=6)

# --- A real X server ------------------------------------------------------------
# A screen on which the window starts at scale 1 (it takes the largest whole
# factor that fits 90% of the screen) and still fits at scale 2 with bars.
start_xvfb "$work" 1700x1300 || fail "no X server"

# Starts glyphmill in directory $1 with the other arguments and waits for its
# window: sets app_pid, wid and started.
launch() {
  local dir=$1
  shift
  started=$(date +%s.%N)
  (cd "$dir" && exec "$glyphmill" "$@" >"$work/stdout" 2>"$work/stderr" </dev/null) &
  app_pid=$!
  wid=""
  for _ in $(seq 200); do
    kill -0 "$app_pid" 2>/dev/null || fail "glyphmill ended at start: $(cat "$work/stderr")"
    wid=$(xdotool search --onlyvisible --name '^HP48 Glyphmill$' 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    sleep 0.05
  done
  [ -n "$wid" ] || fail "no window titled \"HP48 Glyphmill\" appeared"
  geometry=$(xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
  [ "$geometry" = "800x600" ] || fail "the window is $geometry, not 800x600 at scale 1"
}
launch "$fonts"
pass "window \"HP48 Glyphmill\" mapped, 800x600"

shoot() { import -window "$wid" "$shot" 2>/dev/null; }

# Takes screenshots until the check holds: wait_for WHAT SECONDS CHECK...
# The check's arguments may name $shot.
wait_for() {
  local what=$1 limit=$2
  shift 2
  local deadline=$((SECONDS + limit))
  while true; do
    kill -0 "$app_pid" 2>/dev/null || fail "glyphmill ended while waiting for $what: $(cat "$work/stderr")"
    if shoot && "$@" >"$work/check.out" 2>&1; then return 0; fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      cp "$shot" "$work/failed-${what// /-}.png" 2>/dev/null || true
      cat "$work/check.out" >&2
      fail "timed out waiting for $what"
    fi
    sleep 0.1
  done
}

screen_is() { "$fonttool" screen "$shot" "$1"; }
pixel_is() { [ "$("$fonttool" pixel "$shot" "$1" "$2")" = "$3" ]; }

# Positions are on the 800x600 screen; the window shows it at view_factor,
# view_left and view_top pixels from its corner. Keys go to the window under
# the pointer.
view_factor=1 view_left=0 view_top=0
move() { xdotool mousemove --window "$wid" $((view_left + view_factor * $1)) $((view_top + view_factor * $2)); }
click() {
  move "$1" "$2"
  sleep 0.05
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}
rest() { move 790 450; }  # off the glyphs, the buttons and the dialogs' texts

rest
wait_for "the first overview" 30 screen_is overview
log "first overview after $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }') s"
"$fonttool" make empty 0 "$work/empty.fnt"
wait_for "an empty overview" 10 "$fonttool" check-overview "$shot" "$work/empty.fnt"
pass "first overview: empty font"

# --- The real window against the headless framebuffer ----------------------------
# A move made before the freshly mapped window gets the pointer's events
# never reaches the program (it has been seen to happen with the first move),
# and moving the pointer again to where it already is makes no motion at all.
# So the arrow must be seen at the rest position before the comparison
# starts; each look that misses it moves the pointer one pixel aside and back,
# which leaves the screen exactly as a single move to the rest position.
wiggles=0
arrow_at_rest() {
  pixel_is 790 450 00AAAA && return 0
  wiggles=$((wiggles + 1))
  move 791 450
  rest
  return 1
}
wait_for "the pointer at rest" 10 arrow_at_rest
log "the arrow at rest after $wiggles extra moves"

# The same steps for the real pointer and for glyphmill_screenshots --frame,
# which starts the system headless, takes one pass a step and writes its
# framebuffer. A real pass may take in several moves at once, and that does
# not matter here: the code box ends showing the last glyph's code whichever
# of the earlier moves the program saw, since it differs from every code
# before it (120 off the glyphs included). The steps keep the arrow off the
# code box, whose digits would otherwise be drawn under a saved background.
#   (60, 120) glyph 2, (260, 160) glyph 74, (310, 210) glyph 140; "Nouveau"
#   (frame 89..178 x 549..579) starts a new, empty font and redraws the
#   screen; (790, 290) glyph 255.
# Each step is "X Y" (the pointer moved there) or "click X Y".
drive() {
  while [ $# -gt 0 ]; do
    if [ "$1" = click ]; then
      click "$2" "$3"
      shift 3
    else
      move "$1" "$2"
      shift 2
    fi
  done
}
# The window is the headless picture when compare counts 0 differing pixels
# (it prints the count on stderr, exits 1 when the pictures differ); the
# difference picture is kept for a person.
matches_headless() {
  local ae
  ae=$(compare -metric AE "$shot" "$1" "$2" 2>&1 >/dev/null) || true
  echo "$ae pixels differ from $1 (difference: $2)"
  [ "$ae" = 0 ]
}
# The headless frame after the steps, as the window shows it: each pixel a
# view_factor square, black bars around it up to the window's size.
compare_with_headless() {
  local name=$1
  shift
  (cd "$work" && "$screenshots" --frame "$work/headless-$name.png" "$@") ||
    fail "glyphmill_screenshots --frame $* failed"
  local expected="$work/headless-$name.png"
  if [ "$view_factor" -ne 1 ]; then
    expected="$work/headless-$name-x$view_factor.png"
    convert "$work/headless-$name.png" -sample "$((100 * view_factor))%" -background black \
      -gravity center -extent "$window_size" "$expected"
  fi
  wait_for "the window as headless $name" 10 matches_headless "$expected" "$work/diff-$name.png"
}
# The headless script starts where the real pointer rests.
steps=(790 450 60 120 260 160 310 210)
drive "${steps[@]:2}"
compare_with_headless moves "${steps[@]}"
pass "pointer over glyphs 2, 74, 140: the window equals the headless framebuffer, pixel for pixel"
more=(click 130 565 790 290)
drive "${more[@]}"
steps+=("${more[@]}")
compare_with_headless click "${steps[@]}"
pass "click on \"Nouveau\", pointer on glyph 255: the window equals the headless framebuffer, pixel for pixel"

# Many small steps over the glyphs, as a hand moves: every pass shows only the
# rectangle that changed, and none of them may leave a pixel behind. The sweep
# keeps to columns 1..31 of the grid, off the code box, and ends on glyph 224
# (column 0), which no earlier step touched.
sweep=()
for i in $(seq 0 199); do
  sweep+=($((30 + i * 37 % 760)) $((103 + i * 23 % 194)))
done
sweep+=(12 290)
drive "${sweep[@]}"
steps+=("${sweep[@]}")
compare_with_headless sweep "${steps[@]}"
pass "200 pointer steps over the glyphs: the window equals the headless framebuffer, pixel for pixel"

# A larger window: the screen at scale 2, centred with black bars of 25
# pixels. The window is moved to the corner of the screen first so that it
# stays whole on it. The pointer may be seen to cross into the window as it
# grows; the steps after it set where it ends, on glyph 1 via a few glyphs
# of row 1.
window_geometry() { xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
window_size=1650x1250
xdotool windowmove "$wid" 0 0
xdotool windowsize "$wid" 1650 1250
for _ in $(seq 100); do
  [ "$(window_geometry)" = "$window_size" ] && break
  sleep 0.05
done
[ "$(window_geometry)" = "$window_size" ] || fail "the window is $(window_geometry) after resizing, not $window_size"
view_factor=2 view_left=25 view_top=25
bigger=(700 140 520 130 330 145 160 135 40 110)
drive "${bigger[@]}"
steps+=("${bigger[@]}")
compare_with_headless scale2 "${steps[@]}"
pass "resized to $window_size: the window is the headless framebuffer at scale 2 with black bars, pixel for pixel"

# Back to 800x600 for the rest.
xdotool windowsize "$wid" 800 600
for _ in $(seq 100); do
  [ "$(window_geometry)" = 800x600 ] && break
  sleep 0.05
done
[ "$(window_geometry)" = 800x600 ] || fail "the window is $(window_geometry) after resizing back, not 800x600"
view_factor=1 view_left=0 view_top=0

# --- Load each layout through "Charger" -----------------------------------------
for font in W8.FNT N6.FNT S192.FNT; do
  click 320 565
  wait_for "the open dialog" 10 screen_is opendialog
  wait_for "the listing" 10 "$fonttool" listing "$shot" 3 3
  n=${slot[$font]}
  click $((50 + (n - 1) / 25 * 154 + 20)) $((150 + (n - 1) % 25 * 12 + 4))
  rest
  wait_for "the overview of $font" 10 "$fonttool" check-overview "$shot" "$fonts/$font"
  pass "loaded $font: every dot of the 256 glyphs matches the file"
done

# --- Edit glyph 65 of the 192/64 font -------------------------------------------
code=65
cells=("7,1" "8,8" "7,5" "1,1")
"$fonttool" edit "$fonts/S192.FNT" "$work/expected.fnt" "$code" "${cells[@]}"
click $((25 * (code % 32) + 12)) $((100 + 25 * (code / 32) + 12))
wait_for "the editor" 10 screen_is editor
for cell in "${cells[@]}"; do
  c=${cell%,*} r=${cell#*,}
  click $((195 + 41 * c + 20)) $((60 + 41 * r + 20))
  wait_for "cell $cell set" 10 pixel_is $((195 + 41 * c + 35)) $((60 + 41 * r + 35)) FFFF55
done
click 750 565
rest
wait_for "the edited glyph in green" 10 "$fonttool" check-overview "$shot" "$work/expected.fnt" "$code"
pass "edited glyph $code: set cells ${cells[*]}, shown in green, the rest unchanged"

# --- Save under a new name -------------------------------------------------------
click 480 565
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

# --- Quit ------------------------------------------------------------------------
# Clicks "Quitter" and checks the exit code and the two credit lines.
quit_app() {
  click 660 565
  for _ in $(seq 200); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$app_pid" 2>/dev/null && fail "glyphmill still runs after \"Quitter\""
  set +e
  wait "$app_pid"
  rc=$?
  set -e
  app_pid=""
  [ "$rc" -eq 0 ] || fail "exit code $rc after \"Quitter\", not 0: $(cat "$work/stderr")"
  printf '%s\n' "Module souris : les développeurs de Glyphmill" \
    "HP48 Glyphmill : les développeurs de Glyphmill" >"$work/credits.expected"
  cmp -s "$work/stdout" "$work/credits.expected" || {
    echo "--- stdout:" >&2
    cat "$work/stdout" >&2
    fail "the console does not show exactly the two credit lines"
  }
  if [ -s "$work/stderr" ]; then
    log "stderr of glyphmill (not checked):"
    sed 's/^/    /' "$work/stderr"
  fi
}
quit_app
pass "\"Quitter\": exit code 0, the two credit lines in UTF-8"

# --- A font file named on the command line ---------------------------------------
# A 6/2048 font under a long name, given by a path relative to where the
# program starts; "Sauver" proposes the file's own DOS name (its alias), and
# Enter rewrites that file in the 8/2048 layout, beside nothing new.
mkdir -p "$work/given"
long="My cool font.fnt"
"$fonttool" make narrow6 44 "$work/given/$long"
"$fonttool" edit "$work/given/$long" "$work/given.expected" 0
launch "$work" "given/$long"
rest
wait_for "the overview of the font given" 30 "$fonttool" check-overview "$shot" "$work/given/$long"
pass "started with \"given/$long\": the first overview shows every dot of that font"
click 480 565
wait_for "the save dialog" 10 screen_is savedialog
xdotool windowfocus "$wid" 2>/dev/null || true
xdotool key Return
rest
wait_for "the overview after saving" 10 screen_is overview
for _ in $(seq 100); do
  cmp -s "$work/given/$long" "$work/given.expected" && break
  sleep 0.05
done
cmp "$work/given/$long" "$work/given.expected" || fail "\"$long\" was not rewritten as expected"
[ "$(ls "$work/given")" = "$long" ] || fail "the font's directory holds: $(ls "$work/given")"
pass "\"Sauver\" then Enter: \"$long\" rewritten in place, 2066 bytes of the 8/2048 layout"
quit_app
pass "\"Quitter\" after the font given: exit code 0, the two credit lines"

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
glyph_file="$(dirname "$0")/../data/icon_glyph.txt"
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
click 480 565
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

# --- A Wayland compositor without input, beside the X display -------------------
# SDL 2.26 would crash starting on it; the program opens its window on the X
# display instead, or, with no X display, ends as without a mouse.
mkdir -p "$work/wayland" "$work/wlruntime"
chmod 700 "$work/wlruntime"
XDG_RUNTIME_DIR="$work/wlruntime" weston --no-config --backend=headless-backend.so --socket=gm-wayland --idle-time=0 \
  >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 200); do
  [ -S "$work/wlruntime/gm-wayland" ] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start: $(cat "$work/weston.log")"
  sleep 0.05
done
[ -S "$work/wlruntime/gm-wayland" ] || fail "weston did not start"
XDG_RUNTIME_DIR="$work/wlruntime" WAYLAND_DISPLAY=gm-wayland SDL_VIDEODRIVER=wayland launch "$work/wayland"
rest
wait_for "the overview beside Wayland" 30 screen_is overview
quit_app
[ ! -s "$work/stderr" ] || fail "glyphmill wrote on stderr beside Wayland: $(head -c 300 "$work/stderr")"
pass "Wayland without input, X display beside it: the window opens on X"
set +e
(cd "$work/wayland" && exec timeout 30 env -u DISPLAY XDG_RUNTIME_DIR="$work/wlruntime" WAYLAND_DISPLAY=gm-wayland \
  "$glyphmill" >"$work/wayland.out" 2>"$work/wayland.err" </dev/null)
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "Wayland without input and no X display: exit code $rc, not 1"
[ ! -s "$work/wayland.out" ] && [ ! -s "$work/wayland.err" ] ||
  fail "Wayland without input and no X display: it wrote $(cat "$work/wayland.out" "$work/wayland.err" | head -c 300)"
pass "Wayland without input and no X display: exit code 1, no output"
stop_process "$weston_pid"
weston_pid=""

echo "$passed passed, 0 failed"
