#!/usr/bin/env bash
# Builds the web page: build-web/glyphmill.html, the whole program in one
# self-contained file that opens from disk (file://) or from any static
# server, and build-web/site/, the same page installable as an app, with its
# manifest, icons and a service worker that keeps it for offline use. Uses
# Debian's emscripten, which works offline; the icons are drawn by the
# build's own tool, which the build makes first with the machine's compiler.
#   scripts/web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
# emcc's JavaScript optimiser finds its modules (acorn, terser) here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -DGLYPHMILL_WEB=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"$jobs" --target glyphmill_page glyphmill_site
ls -l build-web/glyphmill.html build-web/site
