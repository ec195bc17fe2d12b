#!/usr/bin/env bash
# Builds the editor alone (no tests, no tools) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Where the window would go: why no display is usable, or nothing when one is.
# A Wayland display is its socket in XDG_RUNTIME_DIR (or an absolute path); a
# local X display is its socket (a file, or the abstract one that an X server
# in another mount namespace offers); a remote one (ssh -X, host:10.0) only a
# connection can tell, so it counts as usable.
display_problem() {
  local problems=() socket number
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    socket=$WAYLAND_DISPLAY
    [[ $socket == /* ]] || socket="${XDG_RUNTIME_DIR:-}/$socket"
    [ -S "$socket" ] && return 0
    problems+=("WAYLAND_DISPLAY=$WAYLAND_DISPLAY has no socket at $socket")
  fi
  if [ -n "${DISPLAY:-}" ]; then
    case "$DISPLAY" in
      :* | unix:*)
        number=${DISPLAY#*:}
        number=${number%%.*}
        [ -S "/tmp/.X11-unix/X$number" ] && return 0
        grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix 2>/dev/null && return 0
        problems+=("DISPLAY=$DISPLAY has no X server")
        ;;
      *) return 0 ;;
    esac
  fi
  case ${#problems[@]} in
    0) echo "neither DISPLAY nor WAYLAND_DISPLAY is set" ;;
    1) echo "${problems[0]}" ;;
    *) echo "${problems[0]}; ${problems[1]}" ;;
  esac
}

# --help and --version print and end without a window.
if [ $# -ne 1 ] || { [ "$1" != --help ] && [ "$1" != --version ]; }; then
  problem=$(display_problem)
  if [ -n "$problem" ]; then
    echo "run.sh: no display for the window ($problem): set DISPLAY (X11, e.g. DISPLAY=:0) or WAYLAND_DISPLAY (Wayland) to your desktop's" >&2
    exit 1
  fi
fi

scripts/install-deps.sh --run
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build-run -j"$(nproc)" --target glyphmill
exec build-run/glyphmill "$@"
