# shellcheck shell=bash disable=SC2034,SC2154
# scripts/e2e/wayland.sh - beside a Wayland compositor that offers no input
# (weston, headless), the program asked to start on Wayland opens its window
# on the X display instead, and without one ends with exit code 1 and one
# line saying that the compositor has no input.

# --- A Wayland compositor without input, beside the X display -------------------
# SDL 2.26 would crash starting on it; the program opens its window on the X
# display instead, or, with no X display, ends as without a mouse.
mkdir -p "$work/wayland" "$work/wlruntime"
chmod 700 "$work/wlruntime"
XDG_RUNTIME_DIR="$work/wlruntime" weston --no-config --backend=headless-backend.so --socket=gm-wayland --idle-time=0 \
  >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 200); do
  [ -S "$work/wlruntime/gm-wayland" ] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start: $(cat "$work/weston.log")"
  sleep 0.05
done
[ -S "$work/wlruntime/gm-wayland" ] || fail "weston did not start"
XDG_RUNTIME_DIR="$work/wlruntime" WAYLAND_DISPLAY=gm-wayland SDL_VIDEODRIVER=wayland launch "$work/wayland"
rest
wait_for "the overview beside Wayland" 30 screen_is overview
quit_app
[ ! -s "$work/stderr" ] || fail "glyphmill wrote on stderr beside Wayland: $(head -c 300 "$work/stderr")"
pass "Wayland without input, X display beside it: the window opens on X"
set +e
(cd "$work/wayland" && exec timeout 30 env -u DISPLAY XDG_RUNTIME_DIR="$work/wlruntime" WAYLAND_DISPLAY=gm-wayland \
  "$glyphmill" >"$work/wayland.out" 2>"$work/wayland.err" </dev/null)
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "Wayland without input and no X display: exit code $rc, not 1"
[ ! -s "$work/wayland.out" ] && [ "$(wc -l <"$work/wayland.err")" -eq 1 ] &&
  grep -q 'WAYLAND_DISPLAY=gm-wayland' "$work/wayland.err" ||
  fail "Wayland without input and no X display: it wrote $(cat "$work/wayland.out" "$work/wayland.err" | head -c 300)"
pass "Wayland without input and no X display: exit code 1, one line: $(cat "$work/wayland.err")"
stop_process "$weston_pid"
weston_pid=""
