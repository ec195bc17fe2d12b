# shellcheck shell=bash disable=SC2034,SC2154
# scripts/e2e/no_display.sh - without any display the program ends with exit code 1
# and says nothing; --version and a bad command line need no display at all.

# --- No display: exit code 1, nothing written ---------------------------------
mkdir -p "$work/nodisplay" "$work/noruntime"
chmod 700 "$work/noruntime"
set +e
(cd "$work/nodisplay" && exec timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY \
  XDG_RUNTIME_DIR="$work/noruntime" "$glyphmill" >"$work/nodisplay.out" 2>"$work/nodisplay.err" </dev/null)
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "without a display the exit code is $rc, not 1"
[ ! -s "$work/nodisplay.out" ] || fail "without a display the program wrote: $(head -c 300 "$work/nodisplay.out")"
[ ! -s "$work/nodisplay.err" ] || fail "without a display the program wrote on stderr: $(head -c 300 "$work/nodisplay.err")"
pass "no display: exit code 1, no output"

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
