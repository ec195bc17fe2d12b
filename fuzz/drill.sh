#!/usr/bin/env bash
# fuzz/drill.sh - the fault drill: proves that the fuzzers' checks catch
# wrong behaviour, not only crashes. Each patch of fuzz/drill/ plants one
# fault. In turn, each is applied to a scratch copy of the committed tree
# (a detached git worktree), the fuzzers are built as scripts/test.sh builds
# them (clang, libFuzzer, the sanitizers), and all of them run at once from
# seeds written by the unpatched build, for at most the time limit. The
# table says which fuzzer found each fault and after how many seconds, or
# that none did. Run by hand: the test command does not run it.
#
#   fuzz/drill.sh [--seconds N] [PATCH...]   every patch of fuzz/drill/ unless
#                                           some are named; N defaults to 60
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
limit=60
if [ "${1:-}" = "--seconds" ]; then
  limit=$2
  shift 2
fi
patches=()
for patch in "$@"; do patches+=("$(realpath "$patch")"); done
if [ "${#patches[@]}" -eq 0 ]; then
  patches=("$repo"/fuzz/drill/*.patch)
fi

work=$(mktemp -d /tmp/gmdrillXXXXXX)
pids=()
# Stops the targets still running: politely, then for good (a target stopped
# in the middle of a run can hang in its signal handler).
stop_targets() {
  local pid
  for pid in "${pids[@]}"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  done
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    local alive=0
    for pid in "${pids[@]}"; do
      if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then alive=1; fi
    done
    [ "$alive" -eq 0 ] && break
    sleep 0.3
  done
  for pid in "${pids[@]}"; do
    if [ -n "$pid" ]; then
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  pids=()
}
cleanup() {
  stop_targets
  git -C "$repo" worktree remove --force "$work/src" >/dev/null 2>&1 || true
  # The targets' sandboxes lie under the work directory; one holds a closed directory.
  chmod -R u+rwx "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
git -C "$repo" worktree add --detach "$work/src" HEAD >/dev/null
src=$work/src
build=$work/build

echo "Building the fuzzers (clang, sanitizers) in $build..." >&2
coverage="-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=$src/fuzz/coverage_ignorelist.txt"
CC=clang CXX=clang++ cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHMILL_SANITIZE=ON \
  -DCMAKE_C_FLAGS="$coverage" -DCMAKE_CXX_FLAGS="$coverage" >/dev/null
build_fuzzers() { cmake --build "$build" -j"$(nproc)" --target glyphmill_fuzzers glyphmill_fonttool >"$1" 2>&1; }
build_fuzzers "$work/build.log" || {
  tail -n 30 "$work/build.log"
  exit 1
}

# Every fuzzer the test command runs, with its own libFuzzer options (one
# line each in the build's fuzzers.txt: name, seconds, options); the drill
# gives each its own time limit instead of the seconds.
targets=()
declare -A options=()
while read -r target _ rest; do
  targets+=("$target")
  options[$target]=$rest
done <"$build/fuzz/fuzzers.txt"

# The seeds, as the test command writes them, from the unpatched build.
seeds=$work/seeds
for target in "${targets[@]}"; do mkdir -p "$seeds/$target"; done
"$build/tools/glyphmill_fonttool" corpus "$seeds/load_font" >/dev/null
"$build/tools/glyphmill_fonttool" path-corpus "$seeds/dos_path" >/dev/null
"$build/fuzz/program_fuzz" --write-seeds "$seeds/program" >/dev/null 2>&1
"$build/fuzz/glyphmill_format_corpus" "$seeds" >/dev/null

now() { date +%s.%N; }
rows=()
for patch in "${patches[@]}"; do
  name=$(basename "$patch" .patch)
  if ! git -C "$src" apply "$patch"; then
    rows+=("$name|does not apply|-")
    continue
  fi
  echo "Drill: $name" >&2
  if ! build_fuzzers "$work/$name-build.log"; then
    rows+=("$name|does not build|-")
    git -C "$src" checkout -q -- .
    continue
  fi
  run=$work/run-$name
  # Each target's sandbox and temporary files under the run's directory.
  mkdir -p "$run/tmp"
  pids=()
  started=$(now)
  for target in "${targets[@]}"; do
    cp -r "$seeds/$target" "$run/corpus-$target"
    read -r -a target_options <<<"${options[$target]}"
    TMPDIR="$run/tmp" "$build/fuzz/${target}_fuzz" -max_total_time="$limit" -timeout=10 -rss_limit_mb=2048 \
      "${target_options[@]}" -artifact_prefix="$run/$target-" "$run/corpus-$target" >"$run/$target.log" 2>&1 &
    pids+=($!)
  done
  # The first target to stop with a finding names the fault's finder; the
  # others are stopped then. A target that ends without one ran its time.
  found="none" after="-"
  running=${#pids[@]}
  while [ "$running" -gt 0 ] && [ "$found" = none ]; do
    sleep 0.2
    running=0
    for i in "${!pids[@]}"; do
      pid=${pids[$i]}
      [ -n "$pid" ] || continue
      if kill -0 "$pid" 2>/dev/null; then
        running=$((running + 1))
        continue
      fi
      code=0
      wait "$pid" || code=$?
      pids[i]=""
      if [ "$code" -ne 0 ] && [ "$found" = none ]; then
        found="${targets[$i]}_fuzz"
        after=$(awk -v a="$started" -v b="$(now)" 'BEGIN { printf "%.1f s", b - a }')
        what=$(grep -a -m1 "^${targets[$i]}_fuzz: " "$run/${targets[$i]}.log" || true)
        [ -n "$what" ] && echo "  $what" >&2
      fi
    done
  done
  stop_targets
  rows+=("$name|$found|$after")
  echo "  found by $found after $after" >&2
  git -C "$src" checkout -q -- .
done

echo
printf '| %-26s | %-18s | %10s |\n' "Fault (fuzz/drill/)" "Found by" "After"
printf '|%s|%s|%s|\n' "----------------------------" "--------------------" "------------"
missed=0
for row in "${rows[@]}"; do
  IFS='|' read -r name found after <<<"$row"
  printf '| %-26s | %-18s | %10s |\n' "$name" "$found" "$after"
  case "$found" in *_fuzz) ;; *) missed=$((missed + 1)) ;; esac
done
echo
echo "$((${#rows[@]} - missed)) of ${#rows[@]} faults found within $limit s"
[ "$missed" -eq 0 ]
