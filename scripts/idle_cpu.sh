#!/usr/bin/env bash
# Measures what an idle Glyphmill window costs: starts the glyphmill binary
# under a private Xvfb display, waits for its window, and prints the CPU time
# it used over 10 seconds as a percentage of one core. Then closes it.
#   scripts/idle_cpu.sh path/to/glyphmill
set -euo pipefail
# shellcheck source=scripts/xvfb.sh
. "$(dirname "$0")/xvfb.sh"

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/glyphmill" >&2
  exit 2
fi
binary="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
seconds=10

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  stop_started
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work"

# The editor runs in an empty directory of its own.
(cd "$work" && exec "$binary" >"$work/app.log" 2>&1) &
app_pid=$!

window=""
for _ in $(seq 100); do
  window="$(xdotool search --name "HP48 Glyphmill" 2>/dev/null | head -n1 || true)"
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  if kill -0 "$app_pid" 2>/dev/null; then echo "no Glyphmill window appeared" >&2
  else wait "$app_pid" && code=0 || code=$?; echo "glyphmill ended with code $code before its window appeared" >&2; fi
  cat "$work/app.log" >&2
  exit 1
fi

# utime + stime in clock ticks, fields 14 and 15 of /proc/<pid>/stat (counted
# after the parenthesised command name, which may hold spaces).
cpu_ticks() {
  local stat
  stat="$(cat "/proc/$app_pid/stat")"
  stat="${stat##*) }"
  set -- $stat
  echo $(( ${12} + ${13} ))
}

sleep 1  # let start-up finish before counting
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "idle CPU: %.2f%% of one core over %d s\n", 100 * t / hz / s, s }'

# SDL turns SIGTERM into a quit request: the editor closes as from the window.
kill -TERM "$app_pid"
for _ in $(seq 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$app_pid" 2>/dev/null && status=0 || status=$?
echo "glyphmill exited with code $status"
app_pid=""
