#!/usr/bin/env bash
# scripts/run.sh and scripts/test.sh on a newcomer's machine: a bare Debian 12
# (bookworm) root made with mmdebstrap, holding only apt, git and
# ca-certificates, and a clone of this checkout's HEAD in it. In that root, as
# root:
#   1. scripts/run.sh on an X display (Xvfb, outside the root): the window
#      titled Glyphmill appears, SIGTERM ends the editor with status 0;
#   2. scripts/test.sh, the whole test command;
#   3. scripts/package.sh --twice: the Debian source and binary packages
#      built with dpkg-buildpackage in bare roots of their own, lintian with
#      no error and no warning on both, the autopkgtest, and a second build
#      whose .debs must be identical to the first's (sha256);
# then `apt-get install ./glyphmill_*.deb` in a second bare root, where the
# installed programs run and the manual pages and desktop files are in place.
#
#   scripts/fresh-machine.sh
#
# It prints one line per step with the time it took, and the disk the root
# uses after each command. A step that fails prints the end of its log and
# ends the script with a non-zero status; every log is kept in
# build-logs/fresh-machine/. Both roots are unmounted and removed on every
# way out, Ctrl+C included. Needs root and the right to mount (it asks sudo
# when not run as root), network access to the host's Debian mirror and the
# npm registry, and about 10 GB free in /var/tmp (or $FRESH_MACHINE_DIR).
#
# The roots get the host's Debian sources only (never a third-party
# repository such as NodeSource: the root must be stock bookworm), the apt
# settings that reaching that mirror needs, the host's resolv.conf and the
# CA certificates the host added to its store.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
me=fresh-machine
# shellcheck source=scripts/debian-root.sh
. scripts/debian-root.sh

fail_now() {
  echo "$me: $*" >&2
  exit 1
}

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail_now "cannot make a root: it needs root, and there is no sudo"
  exec sudo -- "$top/scripts/fresh-machine.sh" "$@"
fi

base=${FRESH_MACHINE_DIR:-/var/tmp}
needed_gb=10
[ -d "$base" ] || fail_now "cannot make a root: $base does not exist"
free_gb=$(df --output=avail -B1G "$base" | tail -n 1 | tr -d ' ')
[ "$free_gb" -ge "$needed_gb" ] ||
  fail_now "cannot make a root: $base has $free_gb GB free, the roots need about $needed_gb GB (set FRESH_MACHINE_DIR)"

# Each step runs as a job of its own process group, so that an interrupted
# run can end it whole.
set -m
work=$(mktemp -d "$base/glyphmill-fresh.XXXXXX")
# Readable by all, as a root is: apt fetches as the user _apt.
chmod 755 "$work"
root=$work/root
install_root=$work/install-root
logs=$top/build-logs/fresh-machine
step_pid=""

# --- Ending everything, on every way out -----------------------------------

# The mount points under the work directory, deepest first.
mounts_under_work() {
  awk -v dir="$work/" 'index($5, dir) == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

# Ends, by process id, every process whose root directory is one of the two
# roots: what the steps started inside them.
end_processes_in_roots() {
  local signal pid link found
  for signal in TERM KILL; do
    found=0
    for pid in /proc/[0-9]*; do
      pid=${pid#/proc/}
      link=$(readlink "/proc/$pid/root" 2>/dev/null) || continue
      case "$link" in
        "$root" | "$root"/* | "$install_root" | "$install_root"/*)
          kill -s "$signal" "$pid" 2>/dev/null && found=1
          ;;
      esac
    done
    [ "$found" -eq 1 ] || return 0
    [ "$signal" = KILL ] || sleep 3
  done
}

cleanup() {
  local status=$? mount left
  trap - EXIT INT TERM
  # No job reports ("Terminated") from here on.
  set +m
  if [ -n "$step_pid" ]; then
    kill -TERM -- "-$step_pid" 2>/dev/null || true
    sleep 1
    kill -KILL -- "-$step_pid" 2>/dev/null || true
    wait "$step_pid" 2>/dev/null || true
  fi
  end_processes_in_roots
  for mount in $(mounts_under_work); do
    umount "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
  done
  left=$(mounts_under_work)
  if [ -n "$left" ]; then
    echo "$me: could not unmount $(echo "$left" | tr '\n' ' '); $work is left in place" >&2
    exit 1
  fi
  # Nothing is mounted there any more; --one-file-system all the same.
  rm -rf --one-file-system "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'echo "$me: interrupted" >&2; exit 130' INT
trap 'echo "$me: terminated" >&2; exit 143' TERM

# A root cannot be made where mounting is not allowed (a container without
# the privilege): say so at once.
mkdir "$work/probe"
mount -t tmpfs -o size=1m glyphmill-probe "$work/probe" 2>/dev/null ||
  fail_now "cannot make a root here: mounting is not permitted (it needs root with the right to mount, outside a restricted container)"
umount "$work/probe"
rmdir "$work/probe"

rm -rf "$logs"
mkdir -p "$logs"

# --- Steps -------------------------------------------------------------------

started=$SECONDS
step_count=0
minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

# step LIMIT TITLE COMMAND...: runs COMMAND (a function of this script) with
# its output in a log of its own, for at most LIMIT minutes, then prints one
# line with the time it took and what the step wrote to $work/note. A
# failure prints the end of the log and ends the script.
step() {
  local limit=$(($1 * 60)) title=$2 log t0=$SECONDS status=0 note=""
  shift 2
  step_count=$((step_count + 1))
  log=$logs/$(printf '%02d' "$step_count")-$1.log
  rm -f "$work/note"
  "$@" >"$log" 2>&1 </dev/null &
  step_pid=$!
  while kill -0 "$step_pid" 2>/dev/null; do
    if [ $((SECONDS - t0)) -ge "$limit" ]; then
      kill -TERM -- "-$step_pid" 2>/dev/null || true
      echo "$me: the step took longer than $(($limit / 60)) minutes and was stopped" >>"$log"
      break
    fi
    # In the background, so that a signal to this script is acted on at once.
    sleep 1 &
    wait "$!" || true
  done
  wait "$step_pid" || status=$?
  # Whatever the step left running in its process group ends with it.
  kill -TERM -- "-$step_pid" 2>/dev/null || true
  step_pid=""
  [ ! -s "$work/note" ] || note=" ($(cat "$work/note"))"
  if [ "$status" -ne 0 ]; then
    printf '%s: FAILED %-56s %6s, exit status %d%s\n' "$me" "$title" "$(minutes $((SECONDS - t0)))" "$status" "$note"
    echo "$me: the end of its log ($log):"
    tail -n 60 "$log" | sed 's/^/  | /'
    echo "$me: $((step_count - 1)) passed, 1 failed"
    exit 1
  fi
  printf '%s: ok     %-56s %6s%s\n' "$me" "$title" "$(minutes $((SECONDS - t0)))" "$note"
}
note() { echo "$*" >"$work/note"; }

# in_root ROOT COMMAND [VAR=VALUE...]: runs COMMAND with bash in ROOT as root,
# in the environment of a fresh login rather than this script's (the host's
# proxy settings excepted), and any VAR=VALUE given.
root_environment() {
  local var
  root_env=(HOME=/root USER=root LOGNAME=root SHELL=/bin/bash LANG=C.UTF-8 TERM=dumb
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
  for var in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY; do
    [ -z "${!var:-}" ] || root_env+=("$var=${!var}")
  done
}
in_root() {
  local dir=$1 command=$2
  shift 2
  root_environment
  chroot "$dir" /usr/bin/env -i "${root_env[@]}" "$@" /bin/bash -c "$command"
}

# What chromium, the sanitizers, Xvfb and apt need of a running system inside
# a root. The root is first made a mount point of its own, as / is on any
# machine (the tests mount a read-only disk in a private mount namespace,
# which needs / to be one). The bind mounts are made private, so that nothing
# mounted below them reaches the host's own /dev.
mount_system() {
  local dir=$1
  mount --bind "$dir" "$dir"
  mount --make-private "$dir"
  mount -t proc proc "$dir/proc"
  mount -t sysfs sysfs "$dir/sys"
  mount --bind /dev "$dir/dev"
  mount --make-private "$dir/dev"
  mount --bind /dev/pts "$dir/dev/pts"
  mount --make-private "$dir/dev/pts"
  mount -t tmpfs -o mode=1777,nosuid,nodev glyphmill-shm "$dir/dev/shm"
}

disk_of_root() { du -sxm "$root" | cut -f1; }

host_tools() {
  scripts/install-deps.sh --fresh-machine
}

make_root() {
  local sources=$work/debian.list options=() count
  if [ "$(write_debian_sources "$sources")" = host ]; then
    echo "The host's Debian sources:"
    cat "$sources"
    note "$(wc -l <"$sources") Debian sources of the host"
  else
    # A host on another release or system: Debian's own mirror, as
    # mmdebstrap takes it by default.
    echo "The host has no Debian bookworm source: using deb.debian.org"
    note "no Debian bookworm source on the host: deb.debian.org"
  fi
  mirror_options options
  echo "apt settings carried over: ${options[*]:-none}"
  mmdebstrap --mode=root --variant=apt --include=git,ca-certificates "${options[@]}" \
    bookworm "$root" "$sources"

  # The host's name server, and the names every Debian system resolves.
  rm -f "$root/etc/resolv.conf"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  [ -e "$root/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
  # The certificates the host added to Debian's own (a company's or a
  # proxy's authority): every one of its bundle that no file of Debian's
  # ca-certificates holds goes into the root's local store.
  find /usr/share/ca-certificates -name '*.crt' -exec cat {} + |
    awk -v out="$root/usr/local/share/ca-certificates/host-" '
      /^-----BEGIN CERTIFICATE/ { cert = "" }
      { cert = cert $0 "\n" }
      /^-----END CERTIFICATE/ { if (FNR == NR) debian[cert] = 1; else if (!(cert in debian)) { n++; printf "%s", cert > (out n ".crt") } }
    ' - /etc/ssl/certs/ca-certificates.crt
  in_root "$root" "update-ca-certificates >/dev/null"
  count=$(find "$root/usr/local/share/ca-certificates" -name 'host-*.crt' | wc -l)
  echo "certificates of the host added to the root's store: $count"
  note "$(disk_of_root) MB, $count certificates of the host's own"
}

second_root() {
  cp -a "$root" "$install_root"
}

clone_head() {
  local head dirty=""
  head=$(git rev-parse HEAD)
  [ -z "$(git status --porcelain --untracked-files=no)" ] || dirty="; uncommitted changes are not in it"
  # The checkout may belong to another user than root (sudo).
  export GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0="$top"
  git init -q "$root/usr/src/glyphmill"
  git -C "$root/usr/src/glyphmill" fetch -q "$top" HEAD
  git -C "$root/usr/src/glyphmill" checkout -q --detach FETCH_HEAD
  note "HEAD ${head:0:12}$dirty"
}

# scripts/run.sh in the root, its window on an X server of the host (the
# root has none: it is the editor's set-up that is proved): the window must
# appear, and SIGTERM must end the editor with status 0.
run_editor() {
  # shellcheck source=scripts/xvfb.sh
  . scripts/xvfb.sh
  local x=$work/x app_pid window="" window_pid status=0 socket title
  mkdir -p "$x"
  start_xvfb "$x"
  echo "Xvfb on $DISPLAY"
  socket=/tmp/.X11-unix/X${DISPLAY#:}
  mkdir -p "$root/tmp/.X11-unix"
  chmod 1777 "$root/tmp/.X11-unix"
  touch "$root$socket"
  mount --bind "$socket" "$root$socket"
  # Every program on the way ends in exec (chroot, env, bash, run.sh), so the
  # process started is the editor in the end.
  (
    root_environment
    exec chroot "$root" /usr/bin/env -i "${root_env[@]}" DISPLAY="$DISPLAY" \
      /bin/bash -c "cd /usr/src/glyphmill && exec scripts/run.sh"
  ) &
  app_pid=$!
  # The set-up installs and builds first: minutes, not seconds.
  while [ -z "$window" ]; do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid" || status=$?
      echo "scripts/run.sh ended with status $status before a window appeared" >&2
      return 1
    fi
    sleep 1
    window=$(xdotool search --onlyvisible --name Glyphmill 2>/dev/null | head -n 1) || true
  done
  title=$(xdotool getwindowname "$window")
  echo "window $window: $title"
  window_pid=$(xdotool getwindowpid "$window" 2>/dev/null) || window_pid="?"
  if [ "$window_pid" != "$app_pid" ]; then
    echo "the window belongs to process $window_pid, not to $app_pid that scripts/run.sh became" >&2
    kill -TERM "$app_pid"
    return 1
  fi
  kill -TERM "$app_pid"
  wait "$app_pid" || status=$?
  echo "after SIGTERM the editor ended with status $status"
  stop_process "$xvfb_pid"
  umount "$root$socket"
  rm -f "$root$socket"
  [ "$status" -eq 0 ] || return 1
  note "window \"$title\", status 0 after SIGTERM; the root holds $(disk_of_root) MB"
}

run_tests() {
  local origins
  in_root "$root" "cd /usr/src/glyphmill && scripts/test.sh"
  # The root stayed stock bookworm: every package source apt knows is
  # Debian's, and so is the Node.js the web test ran on.
  in_root "$root" "apt-cache policy nodejs; node --version"
  origins=$(in_root "$root" "apt-cache policy" | sed -n 's/^ *release .*[ ,]o=\([^,]*\),.*/\1/p' | sort -u | tr '\n' ' ')
  echo "origins of the root's package sources: $origins"
  if [ "$origins" != "Debian " ]; then
    echo "a package source that is not Debian's entered the root: $origins" >&2
    return 1
  fi
  note "$(grep -E '^[0-9]+ passed, 0 failed' "$log_of_step" | tail -n 1); Node.js $(in_root "$root" "node --version"); the root holds $(disk_of_root) MB"
}

build_package() {
  in_root "$root" "cd /usr/src/glyphmill && scripts/package.sh --twice"
  note "$(sed -n 's/^package: .*\/\(glyphmill_[^ ]*\.deb\) (\(.*\))$/\1, \2/p' "$log_of_step");" \
    "lintian $(grep -c '^  (0 errors, 0 warnings)' "$log_of_step") x 0 errors 0 warnings;" \
    "autopkgtest $(grep -c '^  [a-z-]* *PASS' "$log_of_step") tests passed;" \
    "$(grep -c '^package.sh: reproducible: ' "$log_of_step") .debs identical twice"
}

install_package() {
  cp "$root"/usr/src/glyphmill/build-package/glyphmill_*.deb "$install_root/var/tmp/"
  in_root "$install_root" "cd /var/tmp && apt-get update && apt-get install -y ./glyphmill_*.deb" \
    DEBIAN_FRONTEND=noninteractive
  note "$(in_root "$install_root" "dpkg-query -W -f '\${Package} \${Version}' glyphmill")"
}

# The installed programs, on a console font the second root does not have
# (console-data's, from the first root).
check_installed() {
  local version
  version=$(sed -n 's/^project(Glyphmill VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
  cp "$root/usr/share/consolefonts/iso01.f08.psf.gz" "$install_root/var/tmp/"
  cat >"$install_root/var/tmp/check-installed.sh" <<'CHECK'
set -euo pipefail
cd /var/tmp
glyphmill --version
[ "$(glyphmill --version | sed -n 1p)" = "HP48 Glyphmill $VERSION" ]
glyphmill --version | grep -q 'GPL-2.0-or-later'
glyphmill-font convert iso01.f08.psf.gz iso01.fnt
size=$(stat -c %s iso01.fnt)
echo "iso01.fnt: $size bytes, beginning $(head -c 8 iso01.fnt)"
[ "$size" -eq 2066 ] && [ "$(head -c 7 iso01.fnt)" = HPHP48- ]
for file in /usr/share/man/man1/glyphmill.1.gz /usr/share/man/man1/glyphmill-font.1.gz \
  /usr/share/applications/glyphmill.desktop /usr/share/metainfo/io.github.glyphmill.Glyphmill.metainfo.xml \
  /usr/share/mime/packages/glyphmill.xml /usr/share/icons/hicolor/48x48/apps/glyphmill.png \
  /usr/share/icons/hicolor/scalable/apps/glyphmill.svg \
  /usr/share/icons/hicolor/scalable/mimetypes/application-x-hp48-font.svg \
  /usr/share/bash-completion/completions/glyphmill /usr/share/bash-completion/completions/glyphmill-font \
  /usr/share/doc/glyphmill/copyright /usr/share/doc/glyphmill/changelog.gz; do
  [ -s "$file" ] || { echo "not installed: $file"; exit 1; }
  echo "installed: $file"
done
zcat /usr/share/man/man1/glyphmill.1.gz | head -n 1 | grep '^\.TH GLYPHMILL 1'
zcat /usr/share/man/man1/glyphmill-font.1.gz | head -n 1 | grep '^\.TH GLYPHMILL-FONT 1'
grep -x 'Exec=glyphmill %f' /usr/share/applications/glyphmill.desktop
grep -x 'MimeType=application/x-hp48-font;' /usr/share/applications/glyphmill.desktop
grep -x 'License: GPL-2+' /usr/share/doc/glyphmill/copyright
grep -x '  <project_license>GPL-2.0-or-later</project_license>' \
  /usr/share/metainfo/io.github.glyphmill.Glyphmill.metainfo.xml
# The screen faces are compiled in: their packages were not needed.
for package in console-data hershey-fonts-data; do
  if dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    echo "$package was installed with the package"
    exit 1
  fi
done
echo "neither console-data nor hershey-fonts-data is installed"
CHECK
  in_root "$install_root" "bash /var/tmp/check-installed.sh" VERSION="$version"
  note "glyphmill --version, a console font converted to 2066 bytes, manual pages, desktop files, completion and licence in place"
}

mount_roots() {
  mount_system "$root"
  mount_system "$install_root"
}

# Each step's log, for the steps that read their own output.
log_of_step=""
run_step() {
  local limit=$1 title=$2 function=$3
  log_of_step=$logs/$(printf '%02d' $((step_count + 1)))-$function.log
  step "$limit" "$title" "$function"
}

echo "$me: the README's commands on a bare Debian 12 root, in $work; logs in build-logs/fresh-machine/"
run_step 15 "tools on this machine (mmdebstrap, Xvfb, xdotool)" host_tools
run_step 15 "a bare bookworm root: mmdebstrap --variant=apt, git, ca-certificates" make_root
run_step 10 "a second bare root, for the package" second_root
run_step 5 "/proc, /sys, /dev, /dev/pts, /dev/shm in both roots" mount_roots
run_step 5 "a clone of this checkout's HEAD in the root" clone_head
run_step 25 "scripts/run.sh: the window, SIGTERM, status 0" run_editor
run_step 50 "scripts/test.sh as root" run_tests
run_step 30 "scripts/package.sh --twice: dpkg-buildpackage, lintian, autopkgtest" build_package
run_step 15 "apt-get install ./glyphmill_*.deb in the second root" install_package
run_step 5 "the installed programs and files" check_installed
echo "$me: all done in $(minutes $((SECONDS - started)))"
echo "$me: $step_count passed, 0 failed"
