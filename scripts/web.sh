#!/usr/bin/env bash
# Builds the web page, build-web/glyphmill.html: the whole program in one
# self-contained file that opens from disk (file://) or from any static
# server. Uses Debian's emscripten, which works offline.
#   scripts/web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# emcc's JavaScript optimiser finds its modules (acorn, terser) here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -DGLYPHMILL_WEB=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"$(nproc)" --target glyphmill_page
ls -l build-web/glyphmill.html
