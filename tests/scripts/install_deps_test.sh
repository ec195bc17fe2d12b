#!/usr/bin/env bash
# Runs scripts/install-deps.sh against stand-ins for dpkg-query, apt-get,
# sudo and id placed first on PATH, as root and as an ordinary user, and
# checks the commands it would run, what it prints (one line per phase, apt's
# output only in its log) and what it does when apt fails. Nothing is
# installed.
#
#   tests/scripts/install_deps_test.sh INSTALL_DEPS_SCRIPT
set -euo pipefail
script=$(realpath "$1")
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
log="$stubs/log"
apt_log="$stubs/apt.log"

# dpkg-query: a package counts as installed unless its name is listed in
# $STUB_MISSING (space-separated, or "all").
cat >"$stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
package="${!#}"
case " $STUB_MISSING " in
  *" all "* | *" $package "*) exit 1 ;;
esac
printf 'install ok installed'
STUB
# apt-get and sudo write what they were asked; sudo runs the rest of its line.
# apt-get also chatters as the real one does, and fails with status 100 when
# asked to install the package named in $STUB_BROKEN.
cat >"$stubs/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $* [DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}]" >>"$STUB_LOG"
echo "Reading package lists... (apt chatter)"
echo "Setting up something (apt chatter on stderr)" >&2
if [ "$1" = install ] && [ -n "${STUB_BROKEN:-}" ]; then
  case " $* " in
    *" $STUB_BROKEN "*) echo "E: Unable to locate package $STUB_BROKEN" >&2; exit 100 ;;
  esac
fi
STUB
cat >"$stubs/sudo" <<'STUB'
#!/usr/bin/env bash
echo "sudo $*" >>"$STUB_LOG"
exec env "$@"
STUB
cat >"$stubs/id" <<'STUB'
#!/usr/bin/env bash
[ "${1:-}" = -u ] && echo "$STUB_UID"
STUB
cat >"$stubs/npm" <<'STUB'
#!/usr/bin/env bash
STUB
chmod +x "$stubs"/*

failures=0
fail() {
  echo "FAILED: $1"
  shift
  printf '  %s\n' "$@"
  failures=$((failures + 1))
}

# Runs the script: run_script UID MISSING ARGS; sets status, out and err.
run_script() {
  local uid="$1" missing="$2" args="$3"
  rm -f "$log" "$apt_log" "$stubs/out" "$stubs/err"
  touch "$log"
  status=0
  # shellcheck disable=SC2086 # ARGS is zero or one word
  PATH="$stubs:$PATH" STUB_LOG="$log" STUB_UID="$uid" STUB_MISSING="$missing" GLYPHMILL_DEPS_LOG="$apt_log" \
    bash "$script" $args >"$stubs/out" 2>"$stubs/err" || status=$?
  out=$(cat "$stubs/out")
  err=$(cat "$stubs/err")
}

# run_case NAME UID MISSING ARGS EXPECTED_COMMANDS [EXPECTED_OUTPUT]
# Without EXPECTED_OUTPUT the script must print nothing at all.
run_case() {
  local name="$1" expected="$5" expected_out="${6:-}"
  run_script "$2" "$3" "$4"
  actual=$(cat "$log")
  if [ "$status" -ne 0 ] || [ "$actual" != "$expected" ]; then
    fail "$name (exit $status)" "expected: $expected" "actual:   $actual"
  elif [ "$out" != "$expected_out" ] || [ -n "$err" ]; then
    fail "$name: what it printed" "expected: $expected_out" "stdout:   $out" "stderr:   $err"
  else
    echo "ok: $name"
  fi
}

run_case "root, nothing missing" 0 "" "" ""
run_case "user, nothing missing" 1000 "" "" ""
run_case "root, two missing" 0 "cmake libsdl2-dev" "" \
  "apt-get update [DEBIAN_FRONTEND=noninteractive]
apt-get install -y --no-install-recommends cmake libsdl2-dev [DEBIAN_FRONTEND=noninteractive]" \
  "Updating the package lists…
Installing 2 packages for building and running the editor…"
run_case "user, two missing" 1000 "cmake libsdl2-dev" "" \
  "sudo DEBIAN_FRONTEND=noninteractive apt-get update
apt-get update [DEBIAN_FRONTEND=noninteractive]
sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends cmake libsdl2-dev
apt-get install -y --no-install-recommends cmake libsdl2-dev [DEBIAN_FRONTEND=noninteractive]" \
  "Updating the package lists…
Installing 2 packages for building and running the editor…"
run_case "the editor's packages, then the tests' in a phase of their own" 0 "cmake shellcheck lintian" "" \
  "apt-get update [DEBIAN_FRONTEND=noninteractive]
apt-get install -y --no-install-recommends cmake [DEBIAN_FRONTEND=noninteractive]
apt-get install -y --no-install-recommends shellcheck lintian [DEBIAN_FRONTEND=noninteractive]" \
  "Updating the package lists…
Installing 1 package for building and running the editor…
Installing 2 packages for the tests…"
run_case "the editor alone asks for no test package" 0 "cmake shellcheck" "--run" \
  "apt-get update [DEBIAN_FRONTEND=noninteractive]
apt-get install -y --no-install-recommends cmake [DEBIAN_FRONTEND=noninteractive]" \
  "Updating the package lists…
Installing 1 package for building and running the editor…"
run_case "the benchmarks add dosbox" 0 "dosbox" "--bench" \
  "apt-get update [DEBIAN_FRONTEND=noninteractive]
apt-get install -y --no-install-recommends dosbox [DEBIAN_FRONTEND=noninteractive]" \
  "Updating the package lists…
Installing 1 package for the benchmarks…"
run_case "the Debian package asks only for its own tools" 0 "mmdebstrap cmake lintian" "--package" \
  "apt-get update [DEBIAN_FRONTEND=noninteractive]
apt-get install -y --no-install-recommends mmdebstrap lintian [DEBIAN_FRONTEND=noninteractive]" \
  "Updating the package lists…
Installing 2 packages for the Debian package…"
run_case "the proof on a bare root asks only for its own tools" 0 "mmdebstrap cmake shellcheck" "--fresh-machine" \
  "apt-get update [DEBIAN_FRONTEND=noninteractive]
apt-get install -y --no-install-recommends mmdebstrap [DEBIAN_FRONTEND=noninteractive]" \
  "Updating the package lists…
Installing 1 package for the proof on a bare root…"

# apt's own output is kept in the log, phase by phase.
run_script 0 "cmake shellcheck" ""
if [ "$(grep -c 'apt chatter' "$apt_log" 2>/dev/null)" != 6 ]; then
  fail "apt's output goes to the log" "log: $(cat "$apt_log" 2>/dev/null)"
else
  echo "ok: apt's output goes to the log"
fi

# When apt fails, the script ends with apt's status and shows the end of the
# log (with apt's error) on stderr, never on stdout.
export STUB_BROKEN=shellcheck
run_script 0 "cmake shellcheck" ""
unset STUB_BROKEN
if [ "$status" -ne 100 ] || [[ "$err" != *"E: Unable to locate package shellcheck"* ]] ||
  [[ "$err" != *"$apt_log"* ]] || [[ "$out" == *chatter* ]]; then
  fail "a failing apt (exit $status)" "stdout: $out" "stderr: $err"
else
  echo "ok: a failing apt"
fi

# An unknown option is refused before anything is looked up.
rm -f "$log"; touch "$log"
if PATH="$stubs:$PATH" STUB_LOG="$log" STUB_UID=0 STUB_MISSING=all GLYPHMILL_DEPS_LOG="$apt_log" \
  bash "$script" --bogus >/dev/null 2>&1 || [ -s "$log" ]; then
  echo "FAILED: an unknown option"
  failures=$((failures + 1))
else
  echo "ok: an unknown option"
fi

[ "$failures" -eq 0 ]
