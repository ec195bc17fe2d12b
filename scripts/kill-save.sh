#!/usr/bin/env bash
# Kills saves at random moments and checks what they leave. Run by hand, not
# by the tests (a few minutes). For each of the two ways a save is written,
#   beside    a new file beside the font, renamed over it;
#   in-place  the font itself, in a directory the user may not write (the
#             program runs as nobody when the script runs as root);
# RUNS times (60 unless given): starts the real program under strace on a
# 6/2048 font named on the command line, every write, ftruncate, fsync and
# rename slowed by a random delay on entry and on exit
# (strace -e inject=...:delay_enter=...:delay_exit=...), clicks "Sauver",
# presses Enter, and sends SIGKILL at a random moment of the next 0.6 s. The
# font must then be byte for byte the earlier file or the new one (the same
# glyphs in the 8/2048 layout). Then a second, undisturbed save of the same
# file must leave the new font and no temporary file of ours (.~gm*.tmp)
# beside it. Prints where each kill landed (the last traced call) and the
# counts.
#
#   scripts/kill-save.sh GLYPHMILL FONTTOOL [RUNS]
#
# FONTTOOL is the build's glyphmill_fonttool. Needs Xvfb, xdotool, import
# (ImageMagick) and strace.
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=scripts/xvfb.sh
. "$(dirname "$0")/xvfb.sh"

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 GLYPHMILL FONTTOOL [RUNS]" >&2
  exit 2
fi
glyphmill=$(realpath "$1")
fonttool=$(realpath "$2")
runs=${3:-60}
for tool in Xvfb xdotool import strace; do
  command -v "$tool" >/dev/null || { echo "kill-save: $tool is missing" >&2; exit 1; }
done

# No dot in the path: the save dialog proposes the path up to its first dot.
work=$(mktemp -d /tmp/gmkillXXXXXX)
chmod 755 "$work"
xvfb_pid=""
app_pid=""
strace_pid=""
cleanup() {
  [ -z "$strace_pid" ] || stop_process "$strace_pid"
  stop_started
  chmod -R u+w "$work" 2>/dev/null || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work"
# No session bus: the program's start does not wait for one to be launched.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent

as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(-u nobody)

# Waits for the window of the program started last, process $1 (the program
# or strace running it); sets wid. Returns 1 when the process ends first.
wait_window() {
  wid=""
  for _ in $(seq 1200); do
    wid=$(xdotool search --onlyvisible --class '^glyphmill$' 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.025
  done
  echo "kill-save: no window; the program's errors: $(head -c 500 "$work/stderr")" >&2
  exit 1
}
# Waits until the window shows the named screen.
wait_screen() {
  for _ in $(seq 200); do
    import -window "$wid" "$work/shot.png" 2>/dev/null && "$fonttool" screen "$work/shot.png" "$1" && return 0
    sleep 0.05
  done
  echo "kill-save: the window never showed the $1" >&2
  return 1
}
click() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.05
  xdotool mousedown 1
  sleep 0.05
  xdotool mouseup 1
}
# Off the glyphs, the buttons and the dialogs' texts.
rest() { xdotool mousemove --window "$wid" 790 450; }
# Clicks "Sauver" and presses Enter: the font is saved under its own name.
save_now() {
  rest
  wait_screen overview
  click 480 565
  rest
  wait_screen savedialog
  xdotool windowfocus "$wid" 2>/dev/null || true
  xdotool key Return
}
# A random whole number from 0 to $1 - 1.
random_below() { echo $((RANDOM * 32768 % $1 + RANDOM % $1)) | awk -v n="$1" '{ print $1 % n }'; }

# One disturbed save and the one after it, in directory $2 for mode $1.
# Prints "old|new|torn kill-place clean|left".
run_once() {
  local mode=$1 dir=$2 seed=$3
  mkdir -p "$dir"
  "$fonttool" make narrow6 "$seed" "$dir/A.FNT"
  cp "$dir/A.FNT" "$work/old.fnt"
  "$fonttool" edit "$dir/A.FNT" "$work/new.fnt" 0
  chmod 666 "$dir/A.FNT"
  if [ "$mode" = in-place ]; then chmod 555 "$dir"; else chmod 777 "$dir"; fi
  local delays="delay_enter=$(($(random_below 150) * 1000)):delay_exit=$(($(random_below 150) * 1000))"
  # The save runs in the program's main thread, the one strace starts.
  strace -qq -o "$work/strace.log" -e trace=write,ftruncate,fsync,rename \
    -e inject=write,ftruncate,fsync,rename:"$delays" "${as_user[@]}" \
    "$glyphmill" "$dir/A.FNT" >/dev/null 2>"$work/stderr" </dev/null &
  strace_pid=$!
  wait_window "$strace_pid" || { echo "kill-save: the program ended at start: $(cat "$work/stderr")" >&2; exit 1; }
  app_pid=$(xdotool getwindowpid "$wid")
  save_now
  sleep "0.$(printf '%03d' "$(random_below 600)")"
  kill -KILL "$app_pid" 2>/dev/null || true
  wait "$strace_pid" 2>/dev/null || true
  strace_pid="" app_pid=""
  local verdict=torn
  if cmp -s "$dir/A.FNT" "$work/old.fnt"; then verdict=old; fi
  if cmp -s "$dir/A.FNT" "$work/new.fnt"; then verdict=new; fi
  # Where the kill landed: the last call of the save that strace saw, and
  # whether it was killed in that call's delays (before the call or after
  # it, strace shows both as "= ?") or after the call had returned.
  local place
  place=$(grep -E '^(write\([0-9]+, "HPHP|ftruncate|fsync|rename)' "$work/strace.log" | tail -n1 |
    awk '{ name = $0; sub(/\(.*/, "", name); print name ($0 ~ /= \?/ ? "-killed-in-it" : "-returned") }')
  [ -n "$place" ] || place="before-the-write"
  # The next save, undisturbed, as the same user.
  if [ "${#as_user[@]}" -gt 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$glyphmill" "$dir/A.FNT" >/dev/null 2>"$work/stderr" \
      </dev/null &
  else
    "$glyphmill" "$dir/A.FNT" >/dev/null 2>"$work/stderr" </dev/null &
  fi
  app_pid=$!
  wait_window "$app_pid" || { echo "kill-save: the next save's program ended: $(cat "$work/stderr")" >&2; exit 1; }
  save_now
  rest
  wait_screen overview
  click 660 565
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  local after=clean
  if ! cmp -s "$dir/A.FNT" "$work/new.fnt" || [ -n "$(find "$dir" -name '.~gm*')" ]; then after=left; fi
  chmod 777 "$dir"
  echo "$verdict ${place// /-} $after"
}

declare -A count
for mode in beside in-place; do
  for i in $(seq "$runs"); do
    result=$(run_once "$mode" "$work/$mode$i" "$i")
    echo "$mode $i: $result"
    read -r verdict place after <<<"$result"
    count[$mode $verdict]=$((${count[$mode $verdict]:-0} + 1))
    count[$mode at $place]=$((${count[$mode at $place]:-0} + 1))
    count[$mode next $after]=$((${count[$mode next $after]:-0} + 1))
  done
done
echo
for key in "${!count[@]}"; do echo "$key: ${count[$key]}"; done | sort
bad=$((${count[beside torn]:-0} + ${count[in-place torn]:-0} + ${count[beside next left]:-0} +
  ${count[in-place next left]:-0}))
[ "$bad" -eq 0 ] && echo "every kill left the whole old or the whole new font; every next save left no temporary file"
[ "$bad" -eq 0 ]
