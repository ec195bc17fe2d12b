#!/usr/bin/env bash
# Measures Glyphmill and prints two tables: the drawing, pointer, load and save
# benchmarks (Google Benchmark, bench/), and the real program under Xvfb: its
# idle CPU, the time from start to the first frame, its peak memory, and the
# CPU of the open dialog and of a load in a directory of 30,000 entries; the
# web page in headless chromium: its size, load to first frame, and its busy
# time idle and while the pointer moves (tests/web/web_bench.js); then the
# growth of the DOS search and open with the size of a directory.
# Builds an optimised copy in build-bench and the page in build-web first.
# Not part of the tests.
#   scripts/bench.sh
set -euo pipefail
# shellcheck source=scripts/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build="build-bench"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target glyphmill glyphmill_bench glyphmill_fonttool >/dev/null
glyphmill="$PWD/$build/glyphmill"
fonttool="$PWD/$build/tools/glyphmill_fonttool"
results="$build/bench-results"
mkdir -p "$results"

echo "Running the benchmarks (about two minutes)..." >&2
"$build/bench/glyphmill_bench" --benchmark_format=csv --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true >"$results/bench.csv" 2>"$results/bench.err"

# Median wall time of a benchmark, in microseconds.
median_us() {
  awk -F, -v name="\"$1_median\"" '
    $1 == name {
      t = $3; unit = $5; gsub(/"/, "", unit)
      if (unit == "ns") t /= 1000; else if (unit == "ms") t *= 1000; else if (unit == "s") t *= 1000000
      printf "%.3f", t; found = 1
    }
    END { if (!found) print "?" }' "$results/bench.csv"
}

full=$(median_us BM_DrawOverviewFullFont)
sample=$(median_us BM_DrawOverviewSampleFont)
clear=$(median_us BM_GraphClearViewport)
motion=$(median_us BM_PointerMotionStep)
load8=$(median_us BM_LoadFontFile/layout:0)
load192=$(median_us BM_LoadFontFile/layout:2)
save=$(median_us BM_SaveFontFile)
# Median CPU time of a benchmark, in milliseconds.
median_cpu_ms() {
  awk -F, -v name="\"$1_median\"" '
    $1 == name {
      t = $4; unit = $5; gsub(/"/, "", unit)
      if (unit == "ns") t /= 1000000; else if (unit == "us") t /= 1000; else if (unit == "s") t *= 1000
      printf "%.1f", t; found = 1
    }
    END { if (!found) print "?" }' "$results/bench.csv"
}
dialog30k=$(median_cpu_ms BM_OpenDialogInLargeDirectory/entries:30000)
load30k=$(median_cpu_ms BM_LoadFontFileInLargeDirectory/entries:30000)
ratio=$(awk -v a="$full" -v b="$clear" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "?" }')

echo "Measuring the idle window (10 s)..." >&2
idle=$(scripts/idle_cpu.sh "$glyphmill" 2>"$results/idle.err" | sed -n 's/^idle CPU: \([0-9.]*\)%.*/\1/p')
[ -n "$idle" ] || idle="?"

# --- The real window: start to first frame, peak memory ------------------------
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  stop_started
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work"
now_ms() { date +%s%3N; }

# Starts the program, waits for its first overview; sets app_pid, wid and
# first_ms (milliseconds from the start to the first screenshot that shows the
# overview) and poll_ms (how long one screenshot and check take).
start_and_wait() {
  local t0 polls=0 tpoll
  t0=$(now_ms)
  (cd "${app_dir:-$work}" && exec "$glyphmill" >/dev/null 2>&1 </dev/null) &
  app_pid=$!
  wid=""
  while [ -z "$wid" ]; do
    wid=$(xdotool search --onlyvisible --name '^HP48 Glyphmill$' 2>/dev/null | head -n1 || true)
    [ $(($(now_ms) - t0)) -lt 20000 ] || return 1
  done
  tpoll=$(now_ms)
  until import -window "$wid" "$work/shot.png" 2>/dev/null && "$fonttool" screen "$work/shot.png" overview; do
    polls=$((polls + 1))
    [ $(($(now_ms) - t0)) -lt 20000 ] || return 1
  done
  first_ms=$(($(now_ms) - t0))
  poll_ms=$((($(now_ms) - tpoll) / (polls + 1)))
}

stop_app() {
  stop_process "$app_pid"
  app_pid=""
}

echo "Timing the first frame (5 starts)..." >&2
firsts=()
polls=()
for _ in 1 2 3 4 5; do
  if start_and_wait; then
    firsts+=("$first_ms")
    polls+=("$poll_ms")
  fi
  stop_app
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "?" }'; }
first=$(median "${firsts[@]}")
poll=$(median "${polls[@]}")

# Peak memory after a walk through every screen: the open dialog, the editor,
# the save dialog's screen is left out as it writes a file.
echo "Measuring peak memory..." >&2
"$fonttool" make wide8 5 "$work/A.FNT"
peak="?"
click() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.05
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.3
}
if start_and_wait; then
  click 320 565  # "Charger"
  click 70 178   # entry 3: A.FNT, after "." and ".."
  click 37 162   # glyph 65: the editor
  click 577 565  # "Annuler"
  peak=$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$app_pid/status")
fi
stop_app

# The CPU that the program spends, in the real window, on opening the dialog
# and on loading a file, in a directory of 30,000 entries (half of them long
# names of one prefix); read from /proc before and after each step.
echo "Measuring the open dialog and a load in 30,000 entries..." >&2
app_dir="$work/large"
mkdir "$app_dir"
(
  cd "$app_dir"
  for i in $(seq 0 14999); do
    : >"long name number $i.fnt"
    : >"$(printf 's%06d.fnt' "$i")"
  done
)
"$fonttool" make wide8 5 "$app_dir/long name number 0.fnt"  # LONGNA~1.FNT, the first file listed
cpu_ms() { awk '{ printf "%d", ($14 + $15) * 1000 / '"$(getconf CLK_TCK)"' }' "/proc/$app_pid/stat"; }
wait_for_screen() {
  local t0
  t0=$(now_ms)
  until import -window "$wid" "$work/shot.png" 2>/dev/null && "$fonttool" screen "$work/shot.png" "$1"; do
    [ $(($(now_ms) - t0)) -lt 20000 ] || return 1
  done
}
dialog_cpu="?"
large_load_cpu="?"
if start_and_wait; then
  c0=$(cpu_ms)
  click 320 565  # "Charger"
  if wait_for_screen opendialog; then
    c1=$(cpu_ms)
    dialog_cpu=$((c1 - c0))
    click 70 178  # entry 3: LONGNA~1.FNT, after "." and ".."
    if wait_for_screen overview; then
      large_load_cpu=$(($(cpu_ms) - c1))
    fi
  fi
fi
stop_app
app_dir=""

echo "Measuring the web page (about 30 s)..." >&2
: >"$results/web.txt"
# A page that cannot be built or measured shows as "?" in its rows.
if scripts/web.sh >"$results/web-build.log" 2>&1 && (cd tests/web && npm ci --no-audit --no-fund >/dev/null); then
  node tests/web/web_bench.js build-web/glyphmill.html >"$results/web.txt" 2>"$results/web.err" || true
fi
web() { awk -v name="$1" '$1 == name { print $2; found = 1 } END { if (!found) print "?" }' "$results/web.txt"; }

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo
echo "Machine: $(nproc) cores, $cpu"
echo
printf '| %-52s | %14s |\n' "Measure" "Median"
printf '|%s|%s|\n' "------------------------------------------------------" "----------------"
row() { printf '| %-52s | %14s |\n' "$1" "$2"; }
row "DrawOverview, every cell set (16,384 bars)" "$full us"
row "DrawOverview, a font about half set" "$sample us"
row "GraphClearViewport (800x600)" "$clear us"
row "ratio DrawOverview full / GraphClearViewport" "$ratio"
row "pointer motion step (moved)" "$motion us"
row "LoadFontFile 8/2048 (2066 bytes)" "$load8 us"
row "LoadFontFile 192/64 (1554 bytes)" "$load192 us"
row "SaveFontFile (2066 bytes, beside and renamed)" "$save us"
row "idle CPU of the window over 10 s (Xvfb)" "$idle % core"
row "start to first overview frame (Xvfb, 5 starts)" "$first ms"
row "  one screenshot poll, the resolution of the above" "$poll ms"
row "peak memory, VmHWM, after every screen" "$peak MiB"
row "web page, one file (build-web/glyphmill.html)" "$(web size) bytes"
row "web page load to first frame (file://, 5 loads)" "$(web first_ms) ms"
row "web page busy time idle over 5 s (TaskDuration)" "$(web idle_pct) % core"
row "web page busy time, pointer moving 60/s for 5 s" "$(web moving_pct) % core"
row "  of which the page's script (ScriptDuration)" "$(web moving_script_pct) % core"
row "  an empty canvas page, the same moves" "$(web blank_moving_pct) % core"
row "open dialog in 30,000 entries, CPU (headless)" "$dialog30k ms"
row "LoadFontFile in 30,000 entries, CPU (headless)" "$load30k ms"
row "open dialog in 30,000 entries, CPU (Xvfb window)" "$dialog_cpu ms"
row "load from it, CPU (Xvfb window)" "$large_load_cpu ms"

# --- Growth with the size of a directory ------------------------------------
# Each step is ten times the entries; the ratio is what the step costs.
echo
printf '| %-9s | %14s | %6s | %14s | %6s |\n' "Entries" "Whole search" "x" "DosOpen" "x"
printf '|%s|%s|%s|%s|%s|\n' "-----------" "----------------" "--------" "----------------" "--------"
previous_search=""
previous_open=""
for n in 1000 10000 100000; do
  search=$(median_us "BM_DosFindWholeDirectory/entries:$n")
  open=$(median_us "BM_DosOpenInDirectory/entries:$n")
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b != "" && b > 0) printf "%.1f", a / b; else print "-" }'; }
  label=$(echo "$n" | sed ':a; s/\B[0-9]\{3\}\>/,&/; ta')  # 100000 -> 100,000
  printf '| %9s | %11.1f ms | %6s | %11.1f ms | %6s |\n' "$label" \
    "$(awk -v t="$search" 'BEGIN { print t / 1000 }')" "$(ratio "$search" "$previous_search")" \
    "$(awk -v t="$open" 'BEGIN { print t / 1000 }')" "$(ratio "$open" "$previous_open")"
  previous_search=$search
  previous_open=$open
done
