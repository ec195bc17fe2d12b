# shellcheck shell=bash disable=SC2034,SC2154
# scripts/e2e/layouts.sh - each of the three layouts loaded through "Charger":
# every dot of the overview against the file.

# --- Load each layout through "Charger" -----------------------------------------
for font in W8.FNT N6.FNT S192.FNT; do
  click_on charger
  wait_for "the open dialog" 10 screen_is opendialog
  wait_for "the listing" 10 "$fonttool" listing "$shot" 3 3
  slot_point "${slot[$font]}"
  click "$px" "$py"
  rest
  wait_for "the overview of $font" 10 "$fonttool" check-overview "$shot" "$fonts/$font"
  pass "loaded $font: every dot of the 256 glyphs matches the file"
done
