#!/usr/bin/env bash
# Builds Glyphmill and runs every test, and fails when any of them fails:
#   1. the plain build and its test suite (unit and screen tests, the
#      end-to-end test of the real program in an X window, the pictures in
#      docs/ against what the program draws now, the install layout, the
#      set-up script against stand-ins, the shell lint and the format check);
#   2. the web page (scripts/web.sh) in a real browser: headless chromium
#      driven by playwright-core (tests/web), its canvas against the headless
#      framebuffer of the plain build;
#   3. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#      and with assert() live;
#   4. the fuzzers, built with clang, on freshly generated seed corpora, one
#      a core, each for the time fuzz/CMakeLists.txt gives it: the font
#      loader, DOS path resolution and the whole program under random input,
#      compared with its reference model at every poll, the font format
#      readers, each against a second reader, the glyph operations against a
#      second model of their rules, glyphmill-font's command-line parser and
#      the calculator link's Kermit packets. The fault drill (fuzz/drill.sh)
#      is run by hand.
# Benchmarks are not run here: scripts/bench.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
started=$SECONDS
step() { printf '\n=== %s (at %d s)\n' "$*" $((SECONDS - started)); }

# Runs a build's suite and adds its counts to the totals.
passed=0
skipped=0
run_suite() {
  local log="$1/ctest.log" total skips
  ctest --test-dir "$1" --output-on-failure -j"$jobs" 2>&1 | tee "$log"
  total=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log")
  skips=$(grep -c '(Skipped)' "$log" || true)
  passed=$((passed + ${total:-0} - skips))
  skipped=$((skipped + skips))
}

step "Plain build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
run_suite build

step "The web page in a real browser"
scripts/web.sh
(cd tests/web && npm ci --no-audit --no-fund)
node tests/web/web_test.js build-web/glyphmill.html build/tests/web/glyphmill_web_frames \
  build/tools/glyphmill_fonttool build/glyphmill-font | tee build-web/web_test.log
web_passed=$(sed -n 's/^\([0-9]*\) passed, 0 failed$/\1/p' build-web/web_test.log)
passed=$((passed + ${web_passed:-0}))

step "The test suite with AddressSanitizer and UndefinedBehaviorSanitizer, assertions live"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHMILL_SANITIZE=ON -DGLYPHMILL_ASSERTIONS=ON >/dev/null
cmake --build build-asan -j"$jobs"
run_suite build-asan

step "Fuzzers (clang, libFuzzer, with the sanitizers)"
fuzz=build-fuzz
# The writers and the checks of the targets are left out of the coverage
# (fuzz/coverage_ignorelist.txt): tracing their comparisons only slows the runs.
coverage="-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=$PWD/fuzz/coverage_ignorelist.txt"
CC=clang CXX=clang++ cmake -S . -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHMILL_SANITIZE=ON \
  -DCMAKE_C_FLAGS="$coverage" -DCMAKE_CXX_FLAGS="$coverage" >/dev/null
cmake --build "$fuzz" -j"$jobs" --target glyphmill_fuzzers glyphmill_fonttool
# The fuzzers, one line each: name, seconds, libFuzzer options
# (glyphmill_fuzzer in fuzz/CMakeLists.txt).
mapfile -t fuzzers <"$fuzz/fuzz/fuzzers.txt"
rm -rf "$fuzz/corpus" "$fuzz/artifacts" "$fuzz/logs"
mkdir -p "$fuzz/artifacts" "$fuzz/logs"
for line in "${fuzzers[@]}"; do mkdir -p "$fuzz/corpus/${line%% *}"; done
"$fuzz/tools/glyphmill_fonttool" corpus "$fuzz/corpus/load_font"
"$fuzz/tools/glyphmill_fonttool" path-corpus "$fuzz/corpus/dos_path"
"$fuzz/fuzz/program_fuzz" --write-seeds "$PWD/$fuzz/corpus/program" >"$fuzz/logs/program-seeds.log" 2>&1

# Runs one fuzz target in the background: fuzz NAME SECONDS [OPTION...].
# Each ends after its time, on any crash, leak, input that runs over 10 s or
# memory over 2 GiB.
pids=()
names=()
fuzz_start() {
  local name=$1 seconds=$2
  shift 2
  # Absolute paths: some targets work in sandbox directories of their own.
  "$PWD/$fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$@" \
    -print_final_stats=1 -artifact_prefix="$PWD/$fuzz/artifacts/$name-" "$PWD/$fuzz/corpus/$name" \
    >"$fuzz/logs/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
}
# What a running target has done so far, from the last status line of
# libFuzzer's log ("#RUNS ... exec/s: RATE ..."), and the findings it has
# written: one line.
fuzz_progress() {
  local name=$1 status runs rate findings
  status=$(sed -n 's/^#\([0-9]*\)[[:space:]].*exec\/s: \([0-9]*\).*/\1 \2/p' "$fuzz/logs/$name.log" | tail -n 1)
  runs=${status% *}
  rate=${status#* }
  findings=$(find "$fuzz/artifacts" -name "$name-*" | wc -l)
  echo "  ${name}_fuzz: ${runs:-0} runs, ${rate:-0} a second, $findings findings (at $((SECONDS - fuzz_started)) s)"
}
# Waits for every target started and prints its figures; meanwhile, every
# $progress_every seconds, one line of progress per target still running.
progress_every=15
failed=0
fuzz_report() {
  local name=$1 status=$2 runs seconds rate files
  if [ "$status" -eq 0 ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$fuzz/logs/$name.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$fuzz/logs/$name.log")
    seconds=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$fuzz/logs/$name.log")
    files=$(find "$fuzz/corpus/$name" -type f | wc -l)
    echo "${name}_fuzz: ${runs:-?} executions in ${seconds:-?} s (${rate:-?} a second), no crash, hang or leak; corpus now $files inputs"
    passed=$((passed + 1))
  else
    echo "${name}_fuzz FAILED; the end of its log ($fuzz/logs/$name.log):"
    tail -n 60 "$fuzz/logs/$name.log"
    ls "$fuzz/artifacts"
    failed=1
  fi
}
fuzz_wait() {
  local i status waited=0 left=${#pids[@]}
  declare -A ended=()
  while [ "$left" -gt 0 ]; do
    sleep 1
    waited=$((waited + 1))
    for i in "${!pids[@]}"; do
      [ -z "${ended[$i]:-}" ] || continue
      if kill -0 "${pids[$i]}" 2>/dev/null; then
        [ $((waited % progress_every)) -ne 0 ] || fuzz_progress "${names[$i]}"
      else
        status=0
        wait "${pids[$i]}" || status=$?
        fuzz_report "${names[$i]}" "$status"
        ended[$i]=1
        left=$((left - 1))
      fi
    done
  done
  pids=()
  names=()
}

# Every fuzzer of the list, in its order, for its time. One target a core:
# when every core has one, the next starts once those running are done.
"$fuzz/fuzz/glyphmill_format_corpus" "$fuzz/corpus"
fuzz_started=$SECONDS
for line in "${fuzzers[@]}"; do
  read -r -a fuzzer <<<"$line"
  if [ "${#pids[@]}" -ge "$jobs" ]; then fuzz_wait; fi
  fuzz_start "${fuzzer[@]}"
done
fuzz_wait
[ "$failed" -eq 0 ] || exit 1

step "All tests passed: both suites, the web page and the fuzzers"
echo "$passed passed, 0 failed, $skipped skipped"
