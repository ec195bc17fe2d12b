#!/usr/bin/env bash
# Builds the editor alone (no tests, no tools) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --run
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build-run -j"$(nproc)" --target glyphmill
exec build-run/glyphmill "$@"
