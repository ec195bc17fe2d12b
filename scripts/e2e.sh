#!/usr/bin/env bash
# End-to-end test of the real glyphmill binary in a real X window (Xvfb): the
# scenarios of scripts/e2e/, in this order, each a file. The window's ones
# share one X server and take over the program as the one before left it.
#   no_display      without any display: exit code 1, one line that names
#                   DISPLAY and WAYLAND_DISPLAY; --version and a bad command
#                   line need no display
#   first_window    fonts of the three layouts, the X server, the window and
#                   its first overview
#   headless        the window pixel for pixel against the headless
#                   framebuffer after the same input, at scale 1 and 2
#   layouts         each layout loaded through "Charger", every dot checked
#   edit_save       a glyph edited, saved under a new name, "Quitter"
#   given_font      a font named on the command line, rewritten by "Sauver"
#   jumps           the pointer by jumps: a click with no motion before it in a
#                   window opened under it and from outside it onto "Quitter";
#                   a stroke quicker than the passes sets every cell
#   window_manager  under openbox and a German keyboard: the minimum size,
#                   the icon, dead keys
#   close           under openbox, Alt+F4 with an unsaved edit: the question,
#                   going back, leaving; "Quitter" with the focus elsewhere
#   wayland         beside a Wayland compositor without input
# The points of the screen they click are tests/screen_points.txt, which the
# web page's test reads too.
#
#   scripts/e2e.sh GLYPHMILL FONTTOOL SCREENSHOTS
#
# FONTTOOL and SCREENSHOTS are the build's glyphmill_fonttool
# (tools/fonttool.cpp) and glyphmill_screenshots (tools/screenshots.cpp).
# Needs Xvfb, xdotool, xwininfo, xprop, xmessage, ImageMagick's import,
# compare and convert, openbox, setxkbmap and weston (scripts/install-deps.sh).
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=scripts/xvfb.sh
. "$here/xvfb.sh"
# shellcheck source=scripts/e2e/lib.sh
. "$here/e2e/lib.sh"

if [ $# -ne 3 ]; then
  echo "usage: $0 GLYPHMILL FONTTOOL SCREENSHOTS" >&2
  exit 2
fi
glyphmill=$(realpath "$1")
fonttool=$(realpath "$2")
screenshots=$(realpath "$3")

for tool in Xvfb xdotool xwininfo xprop xmessage import compare convert openbox setxkbmap weston; do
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


# shellcheck source=scripts/e2e/no_display.sh
. "$here/e2e/no_display.sh"
# shellcheck source=scripts/e2e/first_window.sh
. "$here/e2e/first_window.sh"
# shellcheck source=scripts/e2e/headless.sh
. "$here/e2e/headless.sh"
# shellcheck source=scripts/e2e/layouts.sh
. "$here/e2e/layouts.sh"
# shellcheck source=scripts/e2e/edit_save.sh
. "$here/e2e/edit_save.sh"
# shellcheck source=scripts/e2e/given_font.sh
. "$here/e2e/given_font.sh"
# shellcheck source=scripts/e2e/jumps.sh
. "$here/e2e/jumps.sh"
# shellcheck source=scripts/e2e/window_manager.sh
. "$here/e2e/window_manager.sh"
# shellcheck source=scripts/e2e/close.sh
. "$here/e2e/close.sh"
# shellcheck source=scripts/e2e/wayland.sh
. "$here/e2e/wayland.sh"

echo "$passed passed, 0 failed"
