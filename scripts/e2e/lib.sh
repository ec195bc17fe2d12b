# shellcheck shell=bash disable=SC2034,SC2154
# scripts/e2e/lib.sh - what the scenarios of the real window's test share:
# its messages, the points of the screen it clicks (tests/screen_points.txt,
# which the web page's test reads too), starting the program and waiting
# for its window, screenshots, the pointer, and quitting. Sourced by
# scripts/e2e.sh, which sets glyphmill, fonttool, work and shot. Like the
# scenarios, this file uses and sets the variables of the whole run, which a
# look at it alone cannot follow (the two checks left out above).

log() { echo "e2e: $*"; }
fail() {
  echo "e2e: FAIL: $*" >&2
  exit 1
}
passed=0
pass() {
  passed=$((passed + 1))
  log "ok - $*"
}

# The table's points, by name: point NAME sets px and py.
declare -A point_x=() point_y=()
while read -r name x y _; do
  case "$name" in '' | '#'*) continue ;; esac
  point_x[$name]=$x
  point_y[$name]=$y
done <"$(dirname "${BASH_SOURCE[0]}")/../../tests/screen_points.txt"
point() {
  [ -n "${point_x[$1]:-}" ] || fail "no point $1 in tests/screen_points.txt"
  px=${point_x[$1]}
  py=${point_y[$1]}
}
# Glyph $1 of the main screen, cell ($1, $2) of the editor's grid, entry $1
# of the open dialog's listing (from 1, in its first column).
glyph_point() {
  point glyph-step
  local dx=$px dy=$py
  point glyph-0
  px=$((px + dx * ($1 % 32))) py=$((py + dy * ($1 / 32)))
}
cell_point() {
  point cell-step
  local dx=$px dy=$py
  point cell-1-1
  px=$((px + dx * ($1 - 1))) py=$((py + dy * ($2 - 1)))
}
slot_point() {
  point slot-step
  local dx=$px dy=$py
  point slot-1
  px=$((px + dx * ($1 - 1))) py=$((py + dy * ($1 - 1)))
}

# Starts glyphmill in directory $1 with the other arguments and waits for its
# window, found by its class (its title may name a font, in UTF-8, which
# xdotool's search by name does not read): sets app_pid, wid and started.
launch() {
  local dir=$1
  shift
  started=$(date +%s.%N)
  (cd "$dir" && exec "$glyphmill" "$@" >"$work/stdout" 2>"$work/stderr" </dev/null) &
  app_pid=$!
  wid=""
  for _ in $(seq 200); do
    kill -0 "$app_pid" 2>/dev/null || fail "glyphmill ended at start: $(cat "$work/stderr")"
    wid=$(xdotool search --onlyvisible --class '^glyphmill$' 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    sleep 0.05
  done
  [ -n "$wid" ] || fail "no window of glyphmill appeared"
  geometry=$(window_geometry)
  [ "$geometry" = "800x600" ] || fail "the window is $geometry, not 800x600 at scale 1"
}

shoot() { import -window "$wid" "$shot" 2>/dev/null; }

# The window's title is the one given: title_is TITLE.
title_is() { [ "$(xdotool getwindowname "$wid")" = "$1" ]; }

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
# Clicks the table's point: click_on NAME.
click_on() {
  point "$1"
  click "$px" "$py"
}
rest() {
  point rest
  move "$px" "$py"
}

window_geometry() { xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

# Waits for the program to end as "Quitter" ends it, after WHAT, and checks
# the exit code and the two credit lines: ended_as_quitter WHAT.
ended_as_quitter() {
  for _ in $(seq 200); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$app_pid" 2>/dev/null && fail "glyphmill still runs after $1"
  set +e
  wait "$app_pid"
  rc=$?
  set -e
  app_pid=""
  [ "$rc" -eq 0 ] || fail "exit code $rc after $1, not 0: $(cat "$work/stderr")"
  printf '%s\n' "Module souris : les développeurs de Glyphmill" \
    "HP48 Glyphmill : les développeurs de Glyphmill" >"$work/credits.expected"
  cmp -s "$work/stdout" "$work/credits.expected" || {
    echo "--- stdout:" >&2
    cat "$work/stdout" >&2
    fail "after $1 the console does not show exactly the two credit lines"
  }
  if [ -s "$work/stderr" ]; then
    log "stderr of glyphmill (not checked):"
    sed 's/^/    /' "$work/stderr"
  fi
}

# Clicks "Quitter" and checks the exit code and the two credit lines.
quit_app() {
  click_on quitter
  ended_as_quitter '"Quitter"'
}
