# shellcheck shell=bash disable=SC2034,SC2154
# scripts/e2e/no_display.sh - without any display the program ends with exit
# code 1 and one line on stderr that says why, naming the variables it tried,
# and nothing else (no library's own message); --version and a bad command
# line need no display at all.

# --- No display: exit code 1, one line naming DISPLAY and WAYLAND_DISPLAY --------
mkdir -p "$work/nodisplay" "$work/noruntime"
chmod 700 "$work/noruntime"
# An X display number that no server has: no socket of it, file or abstract.
absent=4321
while [ -e "/tmp/.X11-unix/X$absent" ] || grep -q "@/tmp/.X11-unix/X$absent\$" /proc/net/unix 2>/dev/null; do
  absent=$((absent + 1))
done
# no_display WHAT ENV...: glyphmill x.fnt with only these display variables.
no_display() {
  local what=$1 rc
  shift
  set +e
  (cd "$work/nodisplay" && exec timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$@" \
    "$glyphmill" x.fnt >"$work/nodisplay.out" 2>"$work/nodisplay.err" </dev/null)
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "$what: the exit code is $rc, not 1"
  [ ! -s "$work/nodisplay.out" ] || fail "$what: the program wrote: $(head -c 300 "$work/nodisplay.out")"
  [ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] && grep -qw 'DISPLAY' "$work/nodisplay.err" &&
    grep -q 'WAYLAND_DISPLAY' "$work/nodisplay.err" ||
    fail "$what: stderr is not one line naming DISPLAY and WAYLAND_DISPLAY: $(head -c 300 "$work/nodisplay.err")"
  log "$what: $(cat "$work/nodisplay.err")"
}
no_display "nothing set, a runtime directory" XDG_RUNTIME_DIR="$work/noruntime"
no_display "nothing set, no runtime directory"
no_display "an X display without a server" DISPLAY=":$absent"
no_display "a Wayland display without a compositor" WAYLAND_DISPLAY=gm-none XDG_RUNTIME_DIR="$work/noruntime"
pass "no display: exit code 1, one line on stderr naming DISPLAY and WAYLAND_DISPLAY, nothing else"

# --- The command line needs no display for --version or a usage error -----------
set +e
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$glyphmill" --version 2>"$work/version.err")
rc=$?
env -u DISPLAY -u WAYLAND_DISPLAY "$glyphmill" one.fnt two.fnt >"$work/usage.out" 2>"$work/usage.err"
usage_rc=$?
set -e
if [ "$rc" -ne 0 ] || [ "${version#HP48 Glyphmill }" = "$version" ] || [ -s "$work/version.err" ]; then
  fail "--version: exit code $rc, output \"$version\""
fi
if [ "$usage_rc" -ne 2 ] || [ -s "$work/usage.out" ] || [ "$(wc -l <"$work/usage.err")" -ne 1 ]; then
  fail "two files: exit code $usage_rc, stderr \"$(cat "$work/usage.err")\""
fi
pass "--version: the version on stdout, exit code 0; two files: one usage line on stderr, exit code 2"
