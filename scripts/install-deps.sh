#!/usr/bin/env bash
# Installs the Debian packages that Glyphmill needs. Does nothing when they are
# all present; uses sudo when not run as root.
#   scripts/install-deps.sh                 what building, running and testing need
#   scripts/install-deps.sh --run           only what building and running the editor need
#   scripts/install-deps.sh --bench         the test packages and what the benchmarks compare against
#   scripts/install-deps.sh --package       only what scripts/package.sh needs on the host
#   scripts/install-deps.sh --fresh-machine only what scripts/fresh-machine.sh needs on the host
# It prints one line per phase; apt's own output goes to a log file
# (build-logs/install-deps.log in the checkout, or $GLYPHMILL_DEPS_LOG), whose
# end is printed only when apt fails.
set -euo pipefail

# Building and running the editor: a compiler, SDL2 and the two screen faces.
run_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-data libdecor-0-plugin-1-cairo
  console-data hershey-fonts-data
)
# Testing: the libraries of the tests, tools and converter, the fuzzers'
# compiler, the X server of the window tests and the X client that measures
# the window, the linters, the desktop's own tools for the install test (entry,
# type and AppStream checks, type database, gio, xdg-mime with the mimetype
# it asks outside GNOME and KDE), the fonts and font tools the converter is
# checked with (otf2bdf for its outlines), the manual pages' two formatters,
# bash's completion, the web build, the package checker, and the other
# programs' Kermit and XModem that the calculator link is tested against,
# with socat's pseudo-terminals.
test_packages=(
  libpng-dev libgtest-dev libbenchmark-dev libfreetype-dev zlib1g-dev
  clang libclang-rt-dev clang-format shellcheck
  xvfb xdotool imagemagick x11-utils libx11-dev openbox x11-xkb-utils weston
  desktop-file-utils libxml2-utils shared-mime-info libglib2.0-bin xdg-utils libfile-mimeinfo-perl
  xfonts-utils xfonts-base fonts-dejavu-core otf2bdf
  appstream groff-base mandoc bash-completion
  emscripten chromium
  lintian
  ckermit gkermit lrzsz socat
)
bench_packages=(dosbox)
# The Debian package (scripts/package.sh): the roots' maker and the package
# checker; the build itself happens in a root of its own.
package_packages=(mmdebstrap lintian dpkg-dev)
# The proof on a bare Debian root: the root's maker, and the X server and the
# X client that see the editor's window from outside the root.
fresh_machine_packages=(mmdebstrap xvfb xdotool git ca-certificates)

# Each group is installed in its own phase, in this order.
groups=(run)
case "${1:-}" in
  --run) ;;
  --bench) groups+=(test bench) ;;
  --package) groups=(package) ;;
  --fresh-machine) groups=(fresh_machine) ;;
  "") groups+=(test) ;;
  *) echo "usage: $0 [--run | --bench | --package | --fresh-machine]" >&2; exit 2 ;;
esac
declare -A purpose=(
  [run]="for building and running the editor"
  [test]="for the tests"
  [bench]="for the benchmarks"
  [package]="for the Debian package"
  [fresh_machine]="for the proof on a bare root"
)

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# What each group still lacks.
declare -A missing=()
anything_missing=0
for group in "${groups[@]}"; do
  case "$group" in
    run) list=("${run_packages[@]}") ;;
    test) list=("${test_packages[@]}") ;;
    bench) list=("${bench_packages[@]}") ;;
    package) list=("${package_packages[@]}") ;;
    fresh_machine) list=("${fresh_machine_packages[@]}") ;;
  esac
  wanted=()
  for p in "${list[@]}"; do
    is_installed "$p" || wanted+=("$p")
  done
  # Node.js may come from elsewhere with its own npm, which Debian's npm
  # package conflicts with: ask for npm only when there is none.
  if [ "$group" = test ] && ! command -v npm >/dev/null 2>&1; then
    wanted+=(npm)
  fi
  missing[$group]="${wanted[*]}"
  [ ${#wanted[@]} -eq 0 ] || anything_missing=1
done
[ "$anything_missing" -eq 1 ] || exit 0

log=${GLYPHMILL_DEPS_LOG:-$(cd "$(dirname "$0")/.." && pwd)/build-logs/install-deps.log}
mkdir -p "$(dirname "$log")"
: >"$log"

# As root apt-get runs as it is; otherwise through sudo, keeping the
# non-interactive setting that sudo would drop. sudo asks for a password on
# the terminal itself, so the log never holds the prompt.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo DEBIAN_FRONTEND=noninteractive)
export DEBIAN_FRONTEND=noninteractive

# Runs apt-get with the rest of its line, its output into the log; says what
# it does in one line first, and on a failure prints the end of the log.
apt_phase() {
  local what=$1 status=0
  shift
  echo "$what…"
  printf '\n=== %s: apt-get %s\n' "$what" "$*" >>"$log"
  "${as_root[@]}" apt-get "$@" </dev/null >>"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "install-deps: apt-get failed (exit status $status); the end of its output (all of it in $log):" >&2
    tail -n 200 "$log" >&2
    exit "$status"
  fi
}

apt_phase "Updating the package lists" update
for group in "${groups[@]}"; do
  read -r -a wanted <<<"${missing[$group]}"
  [ ${#wanted[@]} -gt 0 ] || continue
  count="${#wanted[@]} packages"
  [ ${#wanted[@]} -ne 1 ] || count="1 package"
  apt_phase "Installing $count ${purpose[$group]}" install -y --no-install-recommends "${wanted[@]}"
done
