#!/usr/bin/env bash
# Installs the Debian packages that Glyphmill needs. Does nothing when they are
# all present; uses sudo when not run as root.
#   scripts/install-deps.sh          what building, running and testing need
#   scripts/install-deps.sh --run    only what building and running the editor need
#   scripts/install-deps.sh --bench  the test packages and what the benchmarks compare against
set -euo pipefail

# Building and running the editor: a compiler, SDL2 and the two screen faces.
run_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-data libdecor-0-plugin-1-cairo
  console-data hershey-fonts-data
)
# Testing: the libraries of the tests, tools and converter, the fuzzers'
# compiler, the X server of the window tests and the X client that measures
# the window, the linters, the desktop's own tools for the install test (entry
# and type checks, type database, gio) and the web build.
test_packages=(
  libpng-dev libgtest-dev libbenchmark-dev libfreetype-dev zlib1g-dev
  clang libclang-rt-dev clang-format shellcheck
  xvfb xdotool imagemagick x11-utils libx11-dev openbox x11-xkb-utils weston
  desktop-file-utils libxml2-utils shared-mime-info libglib2.0-bin xfonts-utils xfonts-base fonts-dejavu-core
  emscripten chromium
)
bench_packages=(dosbox)

packages=("${run_packages[@]}")
case "${1:-}" in
  --run) ;;
  --bench) packages+=("${test_packages[@]}" "${bench_packages[@]}") ;;
  "") packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--run | --bench]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node.js may come from elsewhere with its own npm, which Debian's npm
# package conflicts with: ask for npm only when there is none.
if [ "${1:-}" != --run ] && ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
# As root apt-get runs as it is; otherwise through sudo, keeping the
# non-interactive setting that sudo would drop.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo DEBIAN_FRONTEND=noninteractive)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
