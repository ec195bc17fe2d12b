#!/usr/bin/env bash
# Builds the Debian package build-package/glyphmill_<version>_<arch>.deb with
# CPack (cmake/package.cmake) and checks it as Debian would: lintian must
# report no error, and the packaged AppStream metadata and desktop entry must
# pass their validators. Install it with
#   sudo apt-get install ./build-package/glyphmill_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build="build-package"

# Debian's own flags for packages, hardening included; assertions off, as in
# the editor's other builds. The build type None adds no flags of its own.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cflags="$cppflags $(dpkg-buildflags --get CFLAGS) -DNDEBUG"
cxxflags="$cppflags $(dpkg-buildflags --get CXXFLAGS) -DNDEBUG"
ldflags=$(dpkg-buildflags --get LDFLAGS)
# Only what the package holds is built; the install then builds nothing
# more.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target glyphmill glyphmill-font glyphmill_icons

rm -f "$build"/glyphmill_*.deb
if ! (cd "$build" && cpack -G DEB >cpack.log 2>&1); then
  echo "package.sh: cpack failed; its output ($build/cpack.log):" >&2
  cat "$build/cpack.log" >&2
  exit 1
fi
debs=("$build"/glyphmill_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "package.sh: cpack made no glyphmill_*.deb" >&2; exit 1; }

# lintian refuses the package on any error; its warnings are printed.
echo "lintian $deb:"
lintian --fail-on error "$deb"

# The metadata and the entry as the package installs them.
contents="$build/deb-contents"
rm -rf "$contents"
dpkg-deb -x "$deb" "$contents"
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$contents"/usr/share/applications/*.desktop
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
echo "package: $deb ($(stat -c %s "$deb") bytes)"
