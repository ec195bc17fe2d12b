#!/usr/bin/env bash
# Runs scripts/install-deps.sh against stand-ins for dpkg-query, apt-get,
# sudo and id placed first on PATH, as root and as an ordinary user, and
# checks the commands it would run. Nothing is installed.
#
#   tests/scripts/install_deps_test.sh INSTALL_DEPS_SCRIPT
set -euo pipefail
script=$(realpath "$1")
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
log="$stubs/log"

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
cat >"$stubs/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $* [DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}]" >>"$STUB_LOG"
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
# run_case NAME UID MISSING ARGS EXPECTED_LOG
run_case() {
  local name="$1" uid="$2" missing="$3" args="$4" expected="$5" actual status=0
  rm -f "$log"
  touch "$log"
  # shellcheck disable=SC2086 # ARGS is zero or one word
  PATH="$stubs:$PATH" STUB_LOG="$log" STUB_UID="$uid" STUB_MISSING="$missing" \
    bash "$script" $args >/dev/null 2>&1 || status=$?
  actual=$(cat "$log")
  if [ "$status" -ne 0 ] || [ "$actual" != "$expected" ]; then
    echo "FAILED: $name (exit $status)"
    echo "  expected: $expected"
    echo "  actual:   $actual"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

run_case "root, nothing missing" 0 "" "" ""
run_case "user, nothing missing" 1000 "" "" ""
run_case "root, two missing" 0 "cmake libsdl2-dev" "" \
  "apt-get update -qq [DEBIAN_FRONTEND=noninteractive]
apt-get install -y -qq --no-install-recommends cmake libsdl2-dev [DEBIAN_FRONTEND=noninteractive]"
run_case "user, two missing" 1000 "cmake libsdl2-dev" "" \
  "sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq
apt-get update -qq [DEBIAN_FRONTEND=noninteractive]
sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends cmake libsdl2-dev
apt-get install -y -qq --no-install-recommends cmake libsdl2-dev [DEBIAN_FRONTEND=noninteractive]"
run_case "the editor alone asks for no test package" 0 "cmake shellcheck" "--run" \
  "apt-get update -qq [DEBIAN_FRONTEND=noninteractive]
apt-get install -y -qq --no-install-recommends cmake [DEBIAN_FRONTEND=noninteractive]"
run_case "the benchmarks add dosbox" 0 "dosbox" "--bench" \
  "apt-get update -qq [DEBIAN_FRONTEND=noninteractive]
apt-get install -y -qq --no-install-recommends dosbox [DEBIAN_FRONTEND=noninteractive]"

# An unknown option is refused before anything is looked up.
rm -f "$log"; touch "$log"
if PATH="$stubs:$PATH" STUB_LOG="$log" STUB_UID=0 STUB_MISSING=all bash "$script" --bogus >/dev/null 2>&1 ||
  [ -s "$log" ]; then
  echo "FAILED: an unknown option"
  failures=$((failures + 1))
else
  echo "ok: an unknown option"
fi

[ "$failures" -eq 0 ]
