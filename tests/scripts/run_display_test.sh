#!/usr/bin/env bash
# scripts/run.sh without a usable display: it must say so in one line on
# stderr, naming DISPLAY and WAYLAND_DISPLAY, print nothing else and end with
# status 1 before it installs or builds anything (install-deps.sh is replaced
# by a stand-in that records being called). With a display it goes on to the
# set-up: a real X server (Xvfb), a remote X display, and --version, which
# needs none.
#
#   tests/scripts/run_display_test.sh SOURCE_DIR
set -euo pipefail
# shellcheck source=scripts/xvfb.sh
. "$1/scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=""
trap 'stop_started; rm -rf "$work"' EXIT
# A copy of the script beside a stand-in of its set-up script.
mkdir -p "$work/scripts" "$work/runtime"
cp "$1/scripts/run.sh" "$work/scripts/"
printf '#!/bin/sh\ntouch "%s/installed"\n' "$work" >"$work/scripts/install-deps.sh"
chmod +x "$work/scripts/install-deps.sh"
# A free display number: no X socket of that number, file or abstract.
number=4321
while [ -e "/tmp/.X11-unix/X$number" ] || grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix 2>/dev/null; do
  number=$((number + 1))
done

failures=0
# run_case NAME ENV... : runs the script with only ENV set (and PATH).
run_case() {
  local name=$1 status=0 out err lines
  shift
  rm -f "$work/installed"
  env -i PATH="$PATH" "$@" "$work/scripts/run.sh" >"$work/out" 2>"$work/err" || status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  lines=$(wc -l <"$work/err")
  if [ "$status" -ne 1 ] || [ -n "$out" ] || [ "$lines" -ne 1 ] || [ -e "$work/installed" ] ||
    [[ "$err" != *DISPLAY* ]] || [[ "$err" != *WAYLAND_DISPLAY* ]]; then
    echo "FAILED: $name (exit $status)"
    echo "  stdout: $out"
    echo "  stderr: $err"
    failures=$((failures + 1))
  else
    echo "ok: $name: $err"
  fi
}

run_case "nothing set"
run_case "an X display without a server" DISPLAY=":$number"
run_case "an X display and a screen without a server" DISPLAY=":$number.0"
run_case "a Wayland display without a socket" WAYLAND_DISPLAY=wayland-none XDG_RUNTIME_DIR="$work/runtime"
run_case "a Wayland display without a runtime directory" WAYLAND_DISPLAY=wayland-0
run_case "neither of both" DISPLAY=":$number" WAYLAND_DISPLAY=wayland-none XDG_RUNTIME_DIR="$work/runtime"

# go_case NAME ENV... [-- ARGUMENT]: the script must get past the check.
go_case() {
  local name=$1 status=0 vars=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    vars+=("$1")
    shift
  done
  [ $# -eq 0 ] || shift
  rm -f "$work/installed"
  env -i PATH="$PATH" "${vars[@]}" "$work/scripts/run.sh" "$@" >"$work/out" 2>"$work/err" || status=$?
  if [ ! -e "$work/installed" ]; then
    echo "FAILED: $name (exit $status): $(cat "$work/err")"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}
start_xvfb "$work"
go_case "a running X server" DISPLAY="$DISPLAY"
go_case "a remote X display" DISPLAY=localhost:10.0
go_case "--version without a display" -- --version
[ "$failures" -eq 0 ]
