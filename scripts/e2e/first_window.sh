# shellcheck shell=bash disable=SC2034,SC2154
# scripts/e2e/first_window.sh - fonts of the three layouts from known pixels, a real
# X server, and the program's window on it: mapped at 800x600, its first
# overview an empty font. Leaves the program running in the fonts' directory.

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

launch "$fonts"
title_is "HP48 Glyphmill" || fail "the first window's title is \"$(xdotool getwindowname "$wid")\""
pass "window \"HP48 Glyphmill\" mapped, 800x600"
rest
wait_for "the first overview" 30 screen_is overview
log "first overview after $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }') s"
"$fonttool" make empty 0 "$work/empty.fnt"
wait_for "an empty overview" 10 "$fonttool" check-overview "$shot" "$work/empty.fnt"
pass "first overview: empty font"
