#!/usr/bin/env bash
# Builds Glyphmill's Debian source package and binary package from debian/
# as Debian's build daemons do, and checks them:
#   1. a bare bookworm root made by mmdebstrap (--variant=buildd: the
#      essential packages and build-essential) gets the source and only its
#      Build-Depends (apt-get build-dep), and dpkg-buildpackage builds the
#      source and the binary packages there as an unprivileged user;
#   2. lintian --pedantic --display-info on the source (.dsc) and on the
#      binary (.deb) packages: no error and no warning (info tags may stay);
#   3. the autopkgtest (debian/tests) runs in a second bare root against the
#      .deb just built, with autopkgtest's null server inside that root.
# With --twice the first step runs a second time, in a new root under
# another build path, and the two builds' .debs must be identical (sha256).
#
#   scripts/package.sh [--twice]
#
# The packages land in build-package/. The version and SOURCE_DATE_EPOCH
# (the date of the files) come from debian/changelog. The Maintainer is
# GLYPHMILL_MAINTAINER ("Name <address>") when it is set; without it the
# package says that it is a local build (docs/packaging.md). DEB_BUILD_OPTIONS
# given are passed on (nocheck, say); the build runs 8 jobs.
#
# Needs root (it asks sudo when not run as root) and the Debian mirror that
# the host's apt uses.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
me=package.sh
# shellcheck source=scripts/debian-root.sh
. scripts/debian-root.sh

twice=0
case "${1:-}" in
  --twice) twice=1 ;;
  "") ;;
  *) echo "usage: $0 [--twice]" >&2; exit 2 ;;
esac

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "$me: a build root needs root, and there is no sudo" >&2; exit 1; }
  exec sudo --preserve-env=GLYPHMILL_MAINTAINER,DEB_BUILD_OPTIONS -- "$top/scripts/package.sh" "$@"
fi

scripts/install-deps.sh --package

out=$top/build-package
work=$(mktemp -d "${TMPDIR:-/var/tmp}/glyphmill-package.XXXXXX")
trap 'rm -rf --one-file-system "$work"' EXIT
# Readable by all, as a root is: apt fetches as the user _apt.
chmod 755 "$work"

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
epoch=$(dpkg-parsechangelog -l debian/changelog -S Timestamp)
name=glyphmill-$version
source=$work/source/$name
echo "$me: glyphmill $version, SOURCE_DATE_EPOCH $epoch ($(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S UTC'))"

# --- The source: the checkout's files, as git knows them ----------------------

mkdir -p "$source"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  [ -z "$(git status --porcelain --untracked-files=no)" ] ||
    echo "$me: the checkout has uncommitted changes; they are in the package"
  # Tracked and untracked files, but not the ignored ones (build trees);
  # removed files are passed over.
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ ! -e "$file" ] || printf '%s\0' "$file"; done |
    tar --null --no-recursion -T - -cf - | tar -xf - -C "$source"
else
  tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$source"
fi

# The packager's name and address, as data: into the Maintainer field and
# the newest changelog entry's trailer line.
if [ -n "${GLYPHMILL_MAINTAINER:-}" ]; then
  if ! printf '%s' "$GLYPHMILL_MAINTAINER" | grep -Eqx '[^<>,]*[^<>, ] <[^<>@ ]+@[^<>@ ]+\.[^<>@ ]+>'; then
    echo "$me: GLYPHMILL_MAINTAINER must read \"Name <address>\", one line: $GLYPHMILL_MAINTAINER" >&2
    exit 2
  fi
  MAINTAINER=$GLYPHMILL_MAINTAINER perl -i -pe 's/^Maintainer: .*/Maintainer: $ENV{MAINTAINER}/' "$source/debian/control"
  MAINTAINER=$GLYPHMILL_MAINTAINER perl -i -pe '$done ||= s/^ -- .*?(  \S.*)$/ -- $ENV{MAINTAINER}$1/' \
    "$source/debian/changelog"
fi
echo "$me: $(grep '^Maintainer:' "$source/debian/control")"

# --- The roots ------------------------------------------------------------------

sources=$work/debian.list
[ "$(write_debian_sources "$sources")" = host ] || echo "$me: the host has no Debian bookworm source: using deb.debian.org"
aptopts=()
mirror_options aptopts
# The packages that apt fetches are kept between the roots of one run.
cache=$work/apt-cache
mkdir -p "$cache"
cache_hooks=(--skip=essential/unlink
  --setup-hook='mkdir -p "$1"/var/cache/apt/archives/'
  --setup-hook="sync-in $cache /var/cache/apt/archives/"
  --customize-hook="sync-out /var/cache/apt/archives $cache")
# A command in the root as a fresh login would run it.
login='env -i HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive'

# build_in_root DIR: builds the source and binary packages in a new root,
# under /build/DIR, into $work/DIR.
# With nocheck in DEB_BUILD_OPTIONS the nocheck build profile goes with it,
# as sbuild does: the test-only Build-Depends are not installed.
build_in_root() {
  local dir=$1 options="parallel=8 ${DEB_BUILD_OPTIONS:-}" profiles=""
  case " ${DEB_BUILD_OPTIONS:-} " in *" nocheck "*) profiles=nocheck ;; esac
  mmdebstrap --mode=root --variant=buildd "${aptopts[@]}" "${cache_hooks[@]}" \
    --customize-hook="mkdir -p \"\$1/build/$dir\"" \
    --customize-hook="copy-in $source /build/$dir" \
    --customize-hook="chroot \"\$1\" $login apt-get build-dep -y --no-install-recommends ${profiles:+-P $profiles} /build/$dir/$name" \
    --customize-hook='echo "builder:x:1000:1000::/build:/bin/sh" >>"$1/etc/passwd"; echo "builder:x:1000:" >>"$1/etc/group"' \
    --customize-hook='chown -R 1000:1000 "$1/build"' \
    --customize-hook="chroot \"\$1\" setpriv --reuid=1000 --regid=1000 --clear-groups env -i HOME=/build LANG=C.UTF-8 PATH=/usr/bin:/bin DEB_BUILD_OPTIONS=\"$options\" ${profiles:+DEB_BUILD_PROFILES=$profiles} sh -c 'cd /build/$dir/$name && dpkg-buildpackage -us -uc'" \
    --customize-hook="rm -rf \"\$1/build/$dir/$name\"" \
    --customize-hook="copy-out /build/$dir $work" \
    bookworm /dev/null "$sources"
}

# The minutes and seconds since SECONDS was T.
took() { printf '%d:%02d' $(((SECONDS - $1) / 60)) $(((SECONDS - $1) % 60)); }

echo "$me: building in a bare bookworm root (log: build-package/build.log)"
rm -rf "$out"
mkdir -p "$out"
t0=$SECONDS
if ! build_in_root a >"$out/build.log" 2>&1; then
  echo "$me: the build failed; the end of its log ($out/build.log):" >&2
  tail -n 80 "$out/build.log" >&2
  exit 1
fi
cp "$work"/a/glyphmill* "$out"/
deb=$out/glyphmill_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "$me: the build made no $(basename "$deb")" >&2; exit 1; }
sed -n '/^dpkg-genbuildinfo\|^dpkg-genchanges\|^dpkg-source: info: building/p' "$out/build.log"
grep -E '^[0-9]+% tests passed' "$out/build.log" || true
echo "$me: built in $(took "$t0"): $(cd "$out" && echo glyphmill*)"

# --- Lintian --------------------------------------------------------------------

# As an unprivileged user, as lintian would have it.
lintian_status=0
mkdir -m 1777 "$work/lintian-tmp"
for package in "$out/glyphmill_$version.dsc" "$deb"; do
  echo "$me: lintian --pedantic --display-info $(basename "$package"):"
  setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME=/nonexistent TMPDIR="$work/lintian-tmp" \
    PATH=/usr/bin:/bin LANG=C.UTF-8 lintian --pedantic --display-info --fail-on error,warning "$package" \
    >"$work/lintian.out" 2>&1 || lintian_status=1
  sed 's/^/  /' "$work/lintian.out"
  echo "  ($(grep -c '^E:' "$work/lintian.out" || true) errors, $(grep -c '^W:' "$work/lintian.out" || true) warnings)"
done
[ "$lintian_status" -eq 0 ] || { echo "$me: lintian found errors or warnings" >&2; exit 1; }

# --- Reproducible ----------------------------------------------------------------

if [ "$twice" -eq 1 ]; then
  echo "$me: building again, in a new root under another path (log: build-package/build-again.log)"
  t0=$SECONDS
  if ! build_in_root again >"$out/build-again.log" 2>&1; then
    echo "$me: the second build failed; the end of its log ($out/build-again.log):" >&2
    tail -n 80 "$out/build-again.log" >&2
    exit 1
  fi
  same=1
  for first in "$work"/a/*.deb; do
    second=$work/again/$(basename "$first")
    a=$(sha256sum <"$first" | cut -d' ' -f1)
    b=$(sha256sum <"$second" 2>/dev/null | cut -d' ' -f1) || b=missing
    if [ "$a" = "$b" ]; then
      echo "$me: reproducible: $(basename "$first") sha256 $a in both builds"
    else
      echo "$me: NOT reproducible: $(basename "$first") sha256 $a, then $b" >&2
      same=0
    fi
  done
  [ "$same" -eq 1 ] || exit 1
  echo "$me: the second build took $(took "$t0")"
fi

# --- Autopkgtest ----------------------------------------------------------------

echo "$me: autopkgtest in a second bare root (logs: build-package/autopkgtest.log, autopkgtest-results.log)"
t0=$SECONDS
mmdebstrap --mode=root --variant=apt --include=autopkgtest "${aptopts[@]}" "${cache_hooks[@]}" \
  --customize-hook="copy-in $source $deb /srv" \
  --customize-hook="chroot \"\$1\" $login sh -c 'autopkgtest --output-dir /srv/results /srv/$(basename "$deb") /srv/$name -- null; echo \$? >/srv/results/status'" \
  --customize-hook="copy-out /srv/results $work" \
  bookworm /dev/null "$sources" >"$out/autopkgtest.log" 2>&1 || true
status=$(cat "$work/results/status" 2>/dev/null || echo none)
# autopkgtest's own account of the run (what it installed, each test's
# output) is its results' log; the summary has a line a test.
[ ! -f "$work/results/log" ] || cp "$work/results/log" "$out/autopkgtest-results.log"
if [ -f "$work/results/summary" ]; then
  cp "$work/results/summary" "$out/autopkgtest-summary"
  sed 's/^/  /' "$out/autopkgtest-summary"
fi
if [ "$status" != 0 ]; then
  echo "$me: autopkgtest failed (exit status $status); the end of its log ($out/autopkgtest.log):" >&2
  tail -n 80 "$out/autopkgtest.log" >&2
  exit 1
fi
echo "$me: autopkgtest passed in $(took "$t0")"

echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
echo "package: $deb ($(stat -c %s "$deb") bytes)"
