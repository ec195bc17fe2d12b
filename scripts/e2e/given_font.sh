# shellcheck shell=bash disable=SC2034,SC2154
# scripts/e2e/given_font.sh - the program started on a font file named on its
# command line (a long name, so under its alias): the first overview shows
# it, the title names it, and "Sauver" and Enter rewrite that same file.

# --- A font file named on the command line ---------------------------------------
# A 6/2048 font under a long name, given by a path relative to where the
# program starts; "Sauver" proposes the file's own DOS name (its alias), and
# Enter rewrites that file in the 8/2048 layout, beside nothing new.
mkdir -p "$work/given"
long="My cool font.fnt"
"$fonttool" make narrow6 44 "$work/given/$long"
"$fonttool" edit "$work/given/$long" "$work/given.expected" 0
launch "$work" "given/$long"
rest
wait_for "the overview of the font given" 30 "$fonttool" check-overview "$shot" "$work/given/$long"
pass "started with \"given/$long\": the first overview shows every dot of that font"
wait_for "the title naming the font" 10 title_is "MYCOOL~1.FNT – HP48 Glyphmill"
pass "the title names the font given, as the program names it: $(xdotool getwindowname "$wid")"
click_on sauver
wait_for "the save dialog" 10 screen_is savedialog
xdotool windowfocus "$wid" 2>/dev/null || true
xdotool key Return
rest
wait_for "the overview after saving" 10 screen_is overview
for _ in $(seq 100); do
  cmp -s "$work/given/$long" "$work/given.expected" && break
  sleep 0.05
done
cmp "$work/given/$long" "$work/given.expected" || fail "\"$long\" was not rewritten as expected"
[ "$(ls "$work/given")" = "$long" ] || fail "the font's directory holds: $(ls "$work/given")"
pass "\"Sauver\" then Enter: \"$long\" rewritten in place, 2066 bytes of the 8/2048 layout"
quit_app
pass "\"Quitter\" after the font given: exit code 0, the two credit lines"
