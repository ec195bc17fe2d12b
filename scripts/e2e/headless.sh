# shellcheck shell=bash disable=SC2034,SC2154
# scripts/e2e/headless.sh - the real window against the headless framebuffer after
# the same input: pointer moves, a click on "Nouveau", a sweep of 200 small
# steps, and the window resized to scale 2 against the headless frame at
# scale 2 with black bars; back at 800x600 after it.

# --- The real window against the headless framebuffer ----------------------------
# A move made before the freshly mapped window gets the pointer's events
# never reaches the program (it has been seen to happen with the first move),
# and moving the pointer again to where it already is makes no motion at all.
# So the arrow must be seen at the rest position before the comparison
# starts; each look that misses it moves the pointer one pixel aside and back,
# which leaves the screen exactly as a single move to the rest position.
wiggles=0
arrow_at_rest() {
  point rest
  pixel_is "$px" "$py" 00AAAA && return 0
  wiggles=$((wiggles + 1))
  move $((px + 1)) "$py"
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
point rest
steps=("$px" "$py" 60 120 260 160 310 210)
drive "${steps[@]:2}"
compare_with_headless moves "${steps[@]}"
pass "pointer over glyphs 2, 74, 140: the window equals the headless framebuffer, pixel for pixel"
point nouveau
more=(click "$px" "$py" 790 290)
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
