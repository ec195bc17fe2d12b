#!/usr/bin/env bash
# Measures Glyphmill and prints three tables: the drawing, pointer, load and
# save benchmarks (Google Benchmark, bench/) with the web page in headless
# chromium (its size, load to first frame, and its busy time idle and while
# the pointer moves: tests/web/web_bench.js), the CPU of the open dialog
# and of a load in a directory of 30,000 entries, headless and in the window,
# glyphmill-font converting the machine's console fonts against its bare
# start (--version), a run a font, and editing them (five operations on all
# 256 codes) against converting them, the sessions a second of the
# whole-program fuzzer with its reference model and the inputs a second of
# each font format fuzzer; a font sent to the calculator's stand-in at
# 9600 bps by the link and by C-Kermit;
# the growth of the DOS search and open with the size of a directory; and the
# real window under Xvfb side by side with DOSBox at its prompt on the same
# display, with the ratios.
# Builds an optimised copy in build-bench and the page in build-web first.
# Not part of the tests.
#   scripts/bench.sh                    everything
#   scripts/bench.sh --window [BINARY]  only the window table, of BINARY (an
#                                       older build, say) or of build-bench's
#
# The window table:
#   first frame      from the exec to the first frame on the screen with the
#                    title drawn: glyphmill_xprobe (bench/xprobe.cpp) starts
#                    the binary and polls one title pixel of its window with
#                    XGetImage every 0.1 ms; median of 5 starts. The same
#                    client then sends SIGTERM and times the exit.
#   pointer moves    CPU of all the process's threads (/proc/PID/task/*/
#                    schedstat) while glyphmill_xprobe warps the pointer over
#                    the window's upper half, 80 moves a second for 5 s.
#   idle             CPU and wake-ups (voluntary context switches) over 10 s
#                    with nothing happening (scripts/idle_cpu.sh --pid).
#   peak memory      VmHWM of /proc/PID/status at the end, after every screen
#                    has been shown (Glyphmill) or the prompt (DOSBox).
set -euo pipefail
# shellcheck source=scripts/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
cd "$(dirname "$0")/.."

window_only=false
binary=""
case "${1:-}" in
  "") ;;
  --window)
    window_only=true
    if [ $# -ge 2 ]; then binary=$(realpath "$2"); fi
    ;;
  *) echo "usage: $0 [--window [BINARY]]" >&2; exit 2 ;;
esac

scripts/install-deps.sh --bench

build="build-bench"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target glyphmill glyphmill_bench glyphmill_fonttool glyphmill_xprobe \
  glyphmill-font glyphmill_noisy_relay glyphmill_link_tool >/dev/null
glyphmill="${binary:-$PWD/$build/glyphmill}"
fonttool="$PWD/$build/tools/glyphmill_fonttool"
fontprogram="$PWD/$build/glyphmill-font"
xprobe="$PWD/$build/bench/glyphmill_xprobe"
results="$PWD/$build/bench-results"
mkdir -p "$results"

# Median of the numbers given.
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "?" }'; }
# a / b with the given number of decimals, or "?".
ratio() { awk -v a="$1" -v b="$2" -v d="${3:-2}" 'BEGIN { if (a != "?" && b != "?" && b > 0) printf "%.*f", d, a / b; else print "?" }'; }

if ! $window_only; then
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

  # glyphmill-font on console-data's fonts (8 to 16 pixels high, gzipped
  # PSF), one run a font, against as many runs of --version: the converter's
  # work beside the cost of starting it; and edit of the same fonts through
  # five operations on every code, beside convert. Median of 5 passes, in ms
  # a font.
  echo "Timing glyphmill-font on the console fonts..." >&2
  convert_ms="?" version_ms="?" edit_ms="?" console_count=0
  consolefonts=(/usr/share/consolefonts/*.psf.gz)
  if [ -e "${consolefonts[0]}" ]; then
    console_count=${#consolefonts[@]}
    scratch=$(mktemp -d)
    converts=() versions=() edits=()
    for _ in 1 2 3 4 5; do
      t0=$(date +%s%N)
      for font in "${consolefonts[@]}"; do "$fontprogram" convert "$font" "$scratch/out.fnt" 2>/dev/null || true; done
      t1=$(date +%s%N)
      for _ in "${consolefonts[@]}"; do "$fontprogram" --version >/dev/null; done
      t2=$(date +%s%N)
      for font in "${consolefonts[@]}"; do
        "$fontprogram" edit "$font" "$scratch/out.fnt" --rotate 90 --flip h --bold --italic --shift 1,1 \
          2>/dev/null || true
      done
      t3=$(date +%s%N)
      converts+=("$(awk -v t=$((t1 - t0)) -v n="$console_count" 'BEGIN { printf "%.3f", t / n / 1e6 }')")
      versions+=("$(awk -v t=$((t2 - t1)) -v n="$console_count" 'BEGIN { printf "%.3f", t / n / 1e6 }')")
      edits+=("$(awk -v t=$((t3 - t2)) -v n="$console_count" 'BEGIN { printf "%.3f", t / n / 1e6 }')")
    done
    rm -rf "$scratch"
    convert_ms=$(median "${converts[@]}")
    version_ms=$(median "${versions[@]}")
    edit_ms=$(median "${edits[@]}")
  fi

  echo "Measuring the web page (about a minute)..." >&2
  : >"$results/web.txt"
  # A page that cannot be built or measured shows as "?" in its rows.
  if scripts/web.sh >"$results/web-build.log" 2>&1 && (cd tests/web && npm ci --no-audit --no-fund >/dev/null); then
    node tests/web/web_bench.js build-web/glyphmill.html >"$results/web.txt" 2>"$results/web.err" || true
  fi

  # The whole-program fuzzer on one core, fuzzing from its seeds for 20 s
  # with the test's input limit, with its reference model and without it
  # (GLYPHMILL_FUZZ_NO_MODEL): an optimised clang build with libFuzzer's
  # coverage but not the sanitizers (the test's build adds them, at about a
  # third of this rate).
  echo "Running the whole-program fuzzer (about a minute)..." >&2
  fuzz_build="build-bench-fuzz"
  coverage="-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=$PWD/fuzz/coverage_ignorelist.txt"
  CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$coverage" \
    -DCMAKE_CXX_FLAGS="$coverage" >/dev/null
  cmake --build "$fuzz_build" -j"$(nproc)" --target glyphmill_fuzzers >/dev/null
  sessions() {
    local dir="$results/program-$1"
    rm -rf "$dir"
    mkdir -p "$dir/corpus"
    "$fuzz_build/fuzz/program_fuzz" --write-seeds "$dir/corpus" >/dev/null 2>&1
    if [ "$1" = without ]; then export GLYPHMILL_FUZZ_NO_MODEL=1; fi
    (cd "$dir" && "$OLDPWD/$fuzz_build/fuzz/program_fuzz" -max_total_time=20 -max_len=512 -print_final_stats=1 \
      "$dir/corpus" >"$dir/log" 2>&1) || true
    unset GLYPHMILL_FUZZ_NO_MODEL
    sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log" | grep . || echo "?"
  }
  sessions_model=$(sessions with)
  sessions_plain=$(sessions without)

  # The font format fuzzers (those of the fuzzer list, fuzz/CMakeLists.txt,
  # that glyphmill_format_corpus makes seeds for), each on its own core at
  # once, from the seeds for 15 s with the test's options: inputs a second
  # (goal 10,000).
  echo "Running the format fuzzers (15 s)..." >&2
  rm -rf "$results/format-corpus" && mkdir -p "$results/format-logs"
  "$fuzz_build/fuzz/glyphmill_format_corpus" "$results/format-corpus"
  format_fuzzers=()
  format_pids=()
  while read -r -a fuzzer; do
    name=${fuzzer[0]}
    [ -d "$results/format-corpus/$name" ] || continue
    format_fuzzers+=("$name")
    "$fuzz_build/fuzz/${name}_fuzz" -max_total_time=15 "${fuzzer[@]:2}" -print_final_stats=1 \
      "$results/format-corpus/$name" >"$results/format-logs/$name.log" 2>&1 &
    format_pids+=($!)
  done <"$fuzz_build/fuzz/fuzzers.txt"
  for pid in "${format_pids[@]}"; do wait "$pid" || true; done
  format_rate() { sed -n 's/^stat::average_exec_per_sec: *//p' "$results/format-logs/$1.log" | grep . || echo "?"; }
fi
web() { awk -v name="$1" '$1 == name { print $2; found = 1 } END { if (!found) print "?" }' "$results/web.txt"; }

# --- The real window, and DOSBox beside it on the same display -----------------
# No dot in the directory's path: the save dialog proposes the path up to the
# first dot.
work=$(mktemp -d /tmp/gmbenchXXXXXX)
xvfb_pid=""
app_pid=""
relay_pid=""
cleanup() {
  stop_started
  [ -z "$relay_pid" ] || stop_process "$relay_pid"
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work"

title="HP48 Glyphmill"
# The title once A.FNT is loaded.
loaded_title="A.FNT – HP48 Glyphmill"
# A pixel of the overview's title, in the yellow of the title face: it is
# drawn only when the whole first screen is.
title_x=20 title_y=25 title_rgb=FFFF55

echo "Timing the first frame (5 starts)..." >&2
firsts=()
ends=()
for _ in 1 2 3 4 5; do
  if (cd "$work" && "$xprobe" first-frame "$title" "$title_x" "$title_y" "$title_rgb" "$glyphmill") \
    >"$results/first.out" 2>"$results/first.err" </dev/null; then
    firsts+=("$(sed -n 's/^first frame: \([0-9.]*\) ms/\1/p' "$results/first.out")")
    ends+=("$(sed -n 's/^ended by SIGTERM: \([0-9.]*\) ms.*/\1/p' "$results/first.out")")
  fi
done
first=$(median "${firsts[@]}")
sigterm=$(median "${ends[@]}")

# Waits for a visible window whose title matches the pattern; prints its id.
wait_window() {
  local wid="" t0=$SECONDS
  while [ -z "$wid" ]; do
    wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ $((SECONDS - t0)) -lt 20 ] || return 1
    [ -n "$wid" ] || sleep 0.05
  done
  echo "$wid"
}

# CPU of process $1 while the pointer moves over window title $2, in % of a core.
moving_cpu() {
  local a b
  a=$(process_cpu_ns "$1")
  "$xprobe" move "$2" 5 80 >/dev/null
  b=$(process_cpu_ns "$1")
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (b - a) / 5e7 }'
}

idle_figures() {
  scripts/idle_cpu.sh --pid "$1" >"$results/idle.out"
  idle_cpu=$(sed -n 's/^idle CPU: \([0-9.]*\)%.*/\1/p' "$results/idle.out")
  idle_wakeups=$(sed -n 's/^idle wake-ups: \([0-9]*\) .*/\1/p' "$results/idle.out")
}

peak_mib() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

echo "Glyphmill: every screen, pointer moves, idle, peak memory..." >&2
"$fonttool" make wide8 5 "$work/A.FNT"
(cd "$work" && exec "$glyphmill" >/dev/null 2>&1 </dev/null) &
app_pid=$!
wid=$(wait_window "^$title\$")
click() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.05
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.3
}
click 320 565  # "Charger"
click 70 178   # entry 3: A.FNT, after "." and ".."
click 37 162   # glyph 65: the editor
click 577 565  # "Annuler"
click 480 565  # "Sauver": Enter saves A.FNT under its own name
xdotool windowfocus "$wid" 2>/dev/null || true
xdotool key Return
sleep 0.3
gm_moving=$(moving_cpu "$app_pid" "$loaded_title")
sleep 1
idle_figures "$app_pid"
gm_idle=$idle_cpu gm_wakeups=$idle_wakeups
gm_peak=$(peak_mib "$app_pid")
stop_process "$app_pid"
app_pid=""

# The CPU that the program spends, in the real window, on opening the dialog
# and on loading a file, in a directory of 30,000 entries (half of them long
# names of one prefix); read from /proc before and after each step.
dialog_cpu="?"
large_load_cpu="?"
if ! $window_only; then
  echo "Measuring the open dialog and a load in 30,000 entries..." >&2
  large="$work/large"
  mkdir "$large"
  (
    cd "$large"
    for i in $(seq 0 14999); do
      : >"long name number $i.fnt"
      : >"$(printf 's%06d.fnt' "$i")"
    done
  )
  "$fonttool" make wide8 5 "$large/long name number 0.fnt"  # LONGNA~1.FNT, the first file listed
  cpu_ms() { awk '{ printf "%d", ($14 + $15) * 1000 / '"$(getconf CLK_TCK)"' }' "/proc/$app_pid/stat"; }
  # Waits until a screenshot of the window shows the named screen.
  wait_for_screen() {
    local t0=$SECONDS
    until import -window "$wid" "$work/shot.png" 2>/dev/null && "$fonttool" screen "$work/shot.png" "$1"; do
      [ $((SECONDS - t0)) -lt 20 ] || return 1
    done
  }
  (cd "$large" && exec "$glyphmill" >/dev/null 2>&1 </dev/null) &
  app_pid=$!
  if wid=$(wait_window "^$title\$") && wait_for_screen overview; then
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
  stop_process "$app_pid"
  app_pid=""
fi

echo "DOSBox at its prompt: pointer moves, idle, peak memory..." >&2
db_moving="?" db_idle="?" db_wakeups="?" db_peak="?"
if command -v dosbox >/dev/null; then
  mkdir -p "$work/dosbox-home"
  (cd "$work" && HOME="$work/dosbox-home" exec dosbox >"$results/dosbox.log" 2>&1 </dev/null) &
  app_pid=$!
  if wait_window "^DOSBox" >/dev/null; then
    sleep 2
    db_moving=$(moving_cpu "$app_pid" "DOSBox*")
    idle_figures "$app_pid"
    db_idle=$idle_cpu db_wakeups=$idle_wakeups
    db_peak=$(peak_mib "$app_pid")
  fi
  stop_process "$app_pid"
  app_pid=""
fi

# The calculator link: one font (2066 bytes) sent to C-Kermit's server, set
# as the calculator is, through the relay paced to 9600 bps; the link's own
# send (tests/link/link_tool.cpp) against C-Kermit sending the same over the
# same cable (with block check 1, as it must: with 3 its packets are one too
# long for the calculator and for a C-Kermit set as it is). The time is the
# sender's, exec to exit; the bytes are what the relay carried each way.
link_ms_3="?" link_ms_1="?" ckermit_ms="?" link_to_3="?" link_from_3="?"
if ! $window_only && command -v kermit >/dev/null; then
  echo "Sending a font at 9600 bps, the link and C-Kermit..." >&2
  linkdir="$work/link"
  mkdir -p "$linkdir/served"
  "$fonttool" make wide8 5 "$linkdir/font.fnt"
  hp48="set carrier-watch off, set speed 9600, set flow none, set parity none, set receive packet-length 94,
    set window 1, set attributes off, set repeat counts off, set control-character prefixed all,
    set transfer mode manual, set file type binary, set file names literal, set streaming off,
    set reliable off, set clear-channel off"
  hp48=${hp48//$'\n'/}
  # One send through a fresh paced cable: its milliseconds, and the relay's
  # counts in $linkdir/relay.log.
  link_send() {
    local near far t0 t1
    rm -f "$linkdir/served/FONT"
    "$build/tests/link/glyphmill_noisy_relay" --bps 9600 </dev/null >"$linkdir/names" 2>"$linkdir/relay.log" &
    relay_pid=$!
    until [ -s "$linkdir/names" ]; do sleep 0.05; done
    read -r near far <"$linkdir/names"
    (cd "$linkdir/served" && exec kermit -Y -B -C "set line $far, $hp48, set block-check 1, server") \
      >"$linkdir/server.log" 2>&1 </dev/null &
    app_pid=$!
    until grep -q "Entering server mode" "$linkdir/server.log"; do sleep 0.05; done
    t0=$(date +%s%N)
    if [ "$1" = link ]; then
      "$build/tests/link/glyphmill_link_tool" --port "$near" --check "$2" send FONT "$linkdir/font.fnt"
    else
      kermit -Y -B -C "set line $near, $hp48, set block-check 1, send $linkdir/font.fnt FONT, exit" \
        >"$linkdir/sender.log" 2>&1 </dev/null
    fi
    t1=$(date +%s%N)
    stop_process "$app_pid"
    app_pid=""
    stop_process "$relay_pid"
    relay_pid=""
    cmp -s "$linkdir/font.fnt" "$linkdir/served/FONT" && echo $(((t1 - t0) / 1000000)) || echo "?"
  }
  runs3=() runs1=() runsk=()
  for _ in 1 2 3; do
    runs3+=("$(link_send link 3)")
    read -r link_to_3 link_from_3 < <(sed -n 's/^relay: A>B \([0-9]*\) .* B>A \([0-9]*\) .*/\1 \2/p' "$linkdir/relay.log")
    runs1+=("$(link_send link 1)")
    runsk+=("$(link_send ckermit 1)")
  done
  link_ms_3=$(median "${runs3[@]}")
  link_ms_1=$(median "${runs1[@]}")
  ckermit_ms=$(median "${runsk[@]}")
fi

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo
echo "Machine: $(nproc) cores, $cpu"
if ! $window_only; then
  echo
  printf '| %-52s | %14s |\n' "Measure" "Median"
  printf '|%s|%s|\n' "------------------------------------------------------" "----------------"
  row() { printf '| %-52s | %14s |\n' "$1" "$2"; }
  row "DrawOverview, every cell set (16,384 bars)" "$full us"
  row "DrawOverview, a font about half set" "$sample us"
  row "GraphClearViewport (800x600)" "$clear us"
  row "ratio DrawOverview full / GraphClearViewport" "$(ratio "$full" "$clear" 1)"
  row "pointer motion step (moved)" "$motion us"
  row "LoadFontFile 8/2048 (2066 bytes)" "$load8 us"
  row "LoadFontFile 192/64 (1554 bytes)" "$load192 us"
  row "SaveFontFile (2066 bytes, beside and renamed)" "$save us"
  row "web page, one file (build-web/glyphmill.html)" "$(web size) bytes"
  row "web page load to first frame (file://, 5 loads)" "$(web first_ms) ms"
  row "web page busy time idle over 5 s (TaskDuration)" "$(web idle_pct) % core"
  row "web page busy time, pointer moving 60/s for 5 s" "$(web moving_pct) % core"
  row "  of which the page's script (ScriptDuration)" "$(web moving_script_pct) % core"
  row "  an empty canvas page, the same moves" "$(web blank_moving_pct) % core"
  row "  ratio page / empty canvas page (goal 1.2)" "$(web moving_ratio)"
  row "open dialog in 30,000 entries, CPU (headless)" "$dialog30k ms"
  row "LoadFontFile in 30,000 entries, CPU (headless)" "$load30k ms"
  row "open dialog in 30,000 entries, CPU (Xvfb window)" "$dialog_cpu ms"
  row "load from it, CPU (Xvfb window)" "$large_load_cpu ms"
  row "glyphmill-font convert, a console font ($console_count)" "$convert_ms ms"
  row "glyphmill-font --version, as many runs" "$version_ms ms"
  row "ratio convert / --version (at most 2)" "$(ratio "$convert_ms" "$version_ms")"
  row "glyphmill-font edit, the same fonts, 5 operations" "$edit_ms ms"
  row "ratio edit / convert" "$(ratio "$edit_ms" "$convert_ms")"
  row "whole-program fuzzer with its model, one core" "$sessions_model runs/s"
  row "  the same without the model" "$sessions_plain runs/s"
  for name in "${format_fuzzers[@]}"; do
    row "${name}_fuzz, one core (goal 10,000)" "$(format_rate "$name") runs/s"
  done
  row "a font (2066 bytes) sent at 9600 bps, block check 3" "$link_ms_3 ms"
  row "  the same, block check 1" "$link_ms_1 ms"
  row "  C-Kermit sending it on the same cable (check 1)" "$ckermit_ms ms"
  row "  ratio link, check 3 / C-Kermit (goal at most 1)" "$(ratio "$link_ms_3" "$ckermit_ms")"
  row "  bytes on the wire, check 3: to / from it" "$link_to_3 / $link_from_3"
  row "  those bytes at 10 bits each, 9600 bps" \
    "$(awk -v a="$link_to_3" -v b="$link_from_3" 'BEGIN { if (a != "?") printf "%d", (a + b) * 10000 / 9600; else print "?" }') ms"
  row "  the line's own limit for 2066 bytes" "2152 ms"

  # Growth with the size of a directory: each step is ten times the entries;
  # the ratio is what the step costs.
  echo
  printf '| %-9s | %14s | %6s | %14s | %6s |\n' "Entries" "Whole search" "x" "DosOpen" "x"
  printf '|%s|%s|%s|%s|%s|\n' "-----------" "----------------" "--------" "----------------" "--------"
  previous_search=""
  previous_open=""
  for n in 1000 10000 100000; do
    search=$(median_us "BM_DosFindWholeDirectory/entries:$n")
    open=$(median_us "BM_DosOpenInDirectory/entries:$n")
    step() { awk -v a="$1" -v b="$2" 'BEGIN { if (b != "" && b > 0) printf "%.1f", a / b; else print "-" }'; }
    label=$(echo "$n" | sed ':a; s/\B[0-9]\{3\}\>/,&/; ta')  # 100000 -> 100,000
    printf '| %9s | %11.1f ms | %6s | %11.1f ms | %6s |\n' "$label" \
      "$(awk -v t="$search" 'BEGIN { print t / 1000 }')" "$(step "$search" "$previous_search")" \
      "$(awk -v t="$open" 'BEGIN { print t / 1000 }')" "$(step "$open" "$previous_open")"
    previous_search=$search
    previous_open=$open
  done
fi
echo
echo "The window under Xvfb, Glyphmill (${glyphmill#"$PWD"/}) beside DOSBox on one display:"
echo
printf '| %-50s | %11s | %11s | %9s |\n' "Measure" "Glyphmill" "DOSBox" "ratio"
printf '|%s|%s|%s|%s|\n' "----------------------------------------------------" "-------------" "-------------" \
  "-----------"
wrow() { printf '| %-50s | %11s | %11s | %9s |\n' "$1" "$2" "$3" "$4"; }
wrow "exec to the first complete frame (median of 5)" "$first ms" "-" "-"
wrow "exit after SIGTERM (median of 5)" "$sigterm ms" "-" "-"
wrow "CPU while the pointer moves (80 moves/s, 5 s)" "$gm_moving %" "$db_moving %" "$(ratio "$gm_moving" "$db_moving")"
wrow "idle CPU over 10 s" "$gm_idle %" "$db_idle %" "$(ratio "$gm_idle" "$db_idle")"
wrow "idle wake-ups over 10 s" "$gm_wakeups" "$db_wakeups" "$(ratio "$gm_wakeups" "$db_wakeups")"
wrow "peak memory (VmHWM) after every screen" "$gm_peak MiB" "$db_peak MiB" "$(ratio "$gm_peak" "$db_peak")"
