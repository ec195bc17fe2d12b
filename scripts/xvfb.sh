# shellcheck shell=bash
# scripts/xvfb.sh - sourced by the scripts that run the real window: a private
# Xvfb display, ending what a script started, and what a process has cost.

# Ends a process this script started, by process id: asked, then forced.
stop_process() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Starts Xvfb on a display number it finds free (it writes the number it took
# to a file in directory $1), with a screen of $2 (WIDTHxHEIGHT, 1024x768 when
# not given), exports DISPLAY for it and sets xvfb_pid.
# Returns 1, with Xvfb's log on stderr, when it does not start.
#
# An X server resets itself whenever its last client leaves, and a reset ends
# every connection that is still being set up: a program that connects just
# as the client before it (xdotool looking for its window, the program that
# ran before it) leaves finds no display and ends at start, and the busier
# the machine the likelier that is. A desktop always has a client (its
# window manager); here nothing holds the server up, so it must not reset.
start_xvfb() {
  local dir=$1 size=${2:-1024x768}
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$dir/display" ] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb did not start: $(cat "$dir/xvfb.log")" >&2
      return 1
    fi
    sleep 0.05
  done
  if [ ! -s "$dir/display" ]; then
    echo "Xvfb did not report its display" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$dir/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
}

# Ends the program ($app_pid) and the X server ($xvfb_pid) that the script
# started, whichever of them it has.
stop_started() {
  [ -z "${app_pid:-}" ] || stop_process "$app_pid"
  [ -z "${xvfb_pid:-}" ] || stop_process "$xvfb_pid"
}

# The CPU time of every thread of process $1 so far, in nanoseconds (the first
# field of /proc/PID/task/*/schedstat).
process_cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
}

# The voluntary context switches of every thread of process $1 so far: each is
# a wake-up from a sleep.
process_wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { printf "%.0f\n", s }'
}
