#!/usr/bin/env bash
# Draws the pictures of the screens again from the real screens (headless,
# on a sample directory): docs/overview.png, docs/editor.png,
# docs/open-dialog.png and docs/save-dialog.png. The test suite fails when
# they are out of date.
#   scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target glyphmill_screenshots >/dev/null
mkdir -p docs
build/tools/glyphmill_screenshots docs
ls -l docs/*.png
