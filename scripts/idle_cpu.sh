#!/usr/bin/env bash
# Measures what an idle window costs over 10 seconds: the CPU time of all the
# process's threads as a percentage of one core, and its wake-ups (voluntary
# context switches, from /proc).
#   scripts/idle_cpu.sh path/to/glyphmill
#     starts the binary under a private Xvfb display, waits for its window and
#     a second more, measures, then ends it with SIGTERM and says how.
#   scripts/idle_cpu.sh --pid PID
#     measures a process that runs already (scripts/bench.sh uses this for
#     Glyphmill and DOSBox on one display).
# Prints:
#   idle CPU: 0.00% of one core over 10 s
#   idle wake-ups: 0 over 10 s
set -euo pipefail
# shellcheck source=scripts/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
seconds=10

# Measures process $1 over $seconds seconds and prints the two lines.
measure_idle() {
  local pid=$1 cpu0 cpu1 wake0 wake1
  cpu0=$(process_cpu_ns "$pid")
  wake0=$(process_wakeups "$pid")
  sleep "$seconds"
  cpu1=$(process_cpu_ns "$pid")
  wake1=$(process_wakeups "$pid")
  kill -0 "$pid" 2>/dev/null || { echo "process $pid ended while measured" >&2; return 1; }
  awk -v a="$cpu0" -v b="$cpu1" -v s="$seconds" \
    'BEGIN { printf "idle CPU: %.2f%% of one core over %d s\n", (b - a) / 1e7 / s, s }'
  echo "idle wake-ups: $((wake1 - wake0)) over $seconds s"
}

if [ $# -eq 2 ] && [ "$1" = --pid ]; then
  measure_idle "$2"
  exit
fi
if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/glyphmill | --pid PID" >&2
  exit 2
fi
binary="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"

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
  window="$(xdotool search --onlyvisible --name "^HP48 Glyphmill$" 2>/dev/null | head -n1 || true)"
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

sleep 1  # let start-up finish before counting
measure_idle "$app_pid"

# SIGTERM ends the editor as "Quitter" does, at once even from its
# longest wait.
# One that has not ended after 5 s is killed.
started=$(date +%s%N)
kill -TERM "$app_pid"
sleep 5 &
timer=$!
wait -n "$app_pid" "$timer" || true
ended=$(date +%s%N)
if kill -0 "$timer" 2>/dev/null; then
  kill "$timer"
  wait "$timer" 2>/dev/null || true
else
  kill -KILL "$app_pid" 2>/dev/null || true
fi
wait "$app_pid" && status=0 || status=$?
app_pid=""
echo "glyphmill exited with code $status, $(((ended - started) / 1000000)) ms after SIGTERM"
