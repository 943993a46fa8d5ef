#!/usr/bin/env bash
# Installs what is missing, checks formatting and the layering of the
# libraries, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# (checking that no library needs a symbol from above it) and runs every test
# (under xvfb-run, since the rendering, window and end-to-end tests need a
# display), runs the job system's tests under ThreadSanitizer, and builds the
# optimised configuration (the tests compiled for the optimiser's warnings,
# not linked) beside all of that at idle priority, then runs each benchmark
# once at a tiny size. The time of each phase ends every run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Phase times, printed at the end of every run (a failed one too), so that
# each run shows where its time went: the wall time, and the CPU time of the
# phase's finished commands (user + system), which a busy machine changes
# less than the wall time.
PHASE_NAMES=()
PHASE_SECONDS=()
PHASE_CPU=()
PHASE_START=""
PHASE_CPU_START=""
TICKS="$(getconf CLK_TCK)"
# This shell's children, waited for, in seconds: fields 16 and 17 of its stat.
children_cpu() {
  awk -v t="$TICKS" '{ sub(/^.*\) /, ""); printf "%.1f", ($14 + $15) / t }' "/proc/$$/stat"
}
phase() {
  local now cpu
  background_failed_check
  now="$(date +%s.%N)"
  cpu="$(children_cpu)"
  if [ -n "$PHASE_START" ]; then
    PHASE_SECONDS+=("$(awk -v a="$PHASE_START" -v b="$now" 'BEGIN { printf "%.1f", b - a }')")
    PHASE_CPU+=("$(awk -v a="$PHASE_CPU_START" -v b="$cpu" 'BEGIN { printf "%.1f", b - a }')")
  fi
  PHASE_START="$now"
  PHASE_CPU_START="$cpu"
  if [ "$#" -gt 0 ]; then
    PHASE_NAMES+=("$1")
    echo "== $1"
  fi
}
print_phase_times() {
  local status=$? i total=0 total_cpu=0 bg_wall bg_cpu bg_status
  stop_background
  phase
  echo "== phase times (seconds)"
  printf '%8s %8s  %s\n' wall cpu phase
  for i in "${!PHASE_SECONDS[@]}"; do
    printf '%8s %8s  %s\n' "${PHASE_SECONDS[$i]}" "${PHASE_CPU[$i]}" "${PHASE_NAMES[$i]}"
    total="$(awk -v a="$total" -v b="${PHASE_SECONDS[$i]}" 'BEGIN { printf "%.1f", a + b }')"
    total_cpu="$(awk -v a="$total_cpu" -v b="${PHASE_CPU[$i]}" 'BEGIN { printf "%.1f", a + b }')"
  done
  # The background build's own wall and CPU time, apart from the phases it
  # ran beside (whose CPU column leaves it out).
  if [ -s "$BG_TIMES" ]; then
    read -r bg_wall bg_cpu bg_status <"$BG_TIMES"
    total_cpu="$(awk -v a="$total_cpu" -v b="$bg_cpu" 'BEGIN { printf "%.1f", a + b }')"
    printf '%8s %8s  %s\n' "$total" "$total_cpu" "total"
    printf '%8s %8s  %s\n' "$bg_wall" "$bg_cpu" "$BG_NAME, beside the phases above (exit $bg_status)"
  else
    printf '%8s %8s  %s\n' "$total" "$total_cpu" "total"
  fi
  exit "$status"
}
trap print_phase_times EXIT

# The optimised build runs in the background (see below). Its process group
# is ended with the script; a failure of it ends the script at the next phase.
BG_PID=""
BG_NAME="optimised build (tests compiled, not linked)"
BG_LOG="$ROOT/build/release.log"
BG_TIMES="$ROOT/build/release.times"
background_failed_check() {
  local wall cpu status
  if [ -n "$BG_PID" ] && [ -s "$BG_TIMES" ]; then
    read -r wall cpu status <"$BG_TIMES"
    if [ "$status" -ne 0 ]; then
      wait "$BG_PID" || true
      BG_PID=""
      cat "$BG_LOG"
      echo "error: the $BG_NAME failed" >&2
      exit 1
    fi
  fi
}
stop_background() {
  if [ -n "$BG_PID" ]; then
    kill -TERM -- "-$BG_PID" 2>/dev/null || true
    wait "$BG_PID" 2>/dev/null || true
    BG_PID=""
  fi
}

phase "install missing packages"
"$ROOT/scripts/install-deps.sh"

JOBS="$(nproc 2>/dev/null || echo 2)"
# -noreset: by default Xvfb resets whenever its last client disconnects, and
# a test that connects during that reset is refused; SDL then quietly falls
# back to its offscreen driver, whose unloaded EGL library leaks (the leak
# checker fails the test) and whose windows no X event reaches.
XVFB=(xvfb-run -a -s "-screen 0 1920x1200x24 -noreset")

phase "format check"
"$ROOT/scripts/check-format.sh"

phase "layering check"
"$ROOT/scripts/check-layering.sh"

# As the tests' own settings in CMakeLists.txt: thread-local storage is not
# scanned, since glibc's dynamically loaded TLS blocks crash the checker.
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0:use_tls=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# What every build here shares: each library's and test program's sources
# compiled merged into one file, and lld, which links the test programs in
# a third of the time of the default linker.
FAST_BUILD=(-DKELVARA_UNITY_BUILD=ON -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
# The sanitizer builds keep line tables only (-g1): their reports still name
# every frame's function, file and line, and compiling and linking take a
# quarter less than with full debug information.
LINE_TABLES=(-DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)
# The AddressSanitizer build links its programs as fixed-address executables
# (-no-pie, beside FAST_BUILD's lld): a position-independent one carried a
# dynamic relocation for every pointer in its data (a third of a test
# program's file), which each link wrote out and each start of a test
# program or of kelvara applied again. The sanitizers work the same either way.
ASAN_LINK=(-DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=lld -no-pie")

# The optimised build needs nothing from the phases before it, so it runs
# beside all of them, from here on, at idle priority (SCHED_IDLE, else nice
# 19): it gets only the CPU time that they leave unused, above all while the
# end-to-end tests wait on the X server and the program, and they run as if it
# were not there. Its output goes to build/release.log and is shown once it
# is done; a failure of it stops the script at the next phase. The tests are
# compiled there too, so that -O3's own warnings in them show; they run in the
# sanitizer build, so they are not linked there.
REL_BUILD="$ROOT/build/release"
mkdir -p "$ROOT/build"
rm -f "$BG_TIMES"
optimised_build() {
  local start status=0
  start="$(date +%s.%N)"
  chrt --idle -p 0 "$BASHPID" >/dev/null 2>&1 || renice -n 19 -p "$BASHPID" >/dev/null 2>&1 || true
  cmake -S "$ROOT" -B "$REL_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVARA_BUILD_TESTS=ON \
        -DKELVARA_TESTS_COMPILE_ONLY=ON -DKELVARA_WARNINGS_AS_ERRORS=ON "${FAST_BUILD[@]}" &&
    cmake --build "$REL_BUILD" -j "$JOBS" || status=$?
  # This subshell's finished commands, as children_cpu counts the script's.
  awk -v t="$TICKS" -v a="$start" -v b="$(date +%s.%N)" -v s="$status" \
      '{ sub(/^.*\) /, ""); printf "%.1f %.1f %d\n", b - a, ($14 + $15) / t, s }' \
      "/proc/$BASHPID/stat" >"$BG_TIMES.part"
  mv "$BG_TIMES.part" "$BG_TIMES"
  return "$status"
}
set -m
optimised_build >"$BG_LOG" 2>&1 &
BG_PID=$!
set +m

phase "sanitizer build"
ASAN_BUILD="$ROOT/build/asan"
cmake -S "$ROOT" -B "$ASAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVARA_SANITIZE=ON \
      -DKELVARA_BUILD_BENCH=OFF -DKELVARA_WARNINGS_AS_ERRORS=ON "${FAST_BUILD[@]}" "${LINE_TABLES[@]}" \
      "${ASAN_LINK[@]}"
cmake --build "$ASAN_BUILD" -j "$JOBS"
phase "library symbols check"
"$ROOT/scripts/check-library-symbols.sh" "$ASAN_BUILD"
phase "sanitizer tests"
# Mesa's software rasteriser starts a thread for every CPU of the machine,
# not of the cores this run has; as scripts/measure-frames.sh does, it gets
# one per core here, so that its threads do not take turns on them.
LP_NUM_THREADS="$JOBS" "${XVFB[@]}" ctest --test-dir "$ASAN_BUILD" --output-on-failure -j "$JOBS" \
    -LE bench

phase "thread sanitizer build of the job system"
# One test program: precompiling its headers would cost more than it saves.
TSAN_BUILD="$ROOT/build/tsan"
cmake -S "$ROOT" -B "$TSAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVARA_TSAN=ON \
      -DKELVARA_BUILD_BENCH=OFF -DKELVARA_WARNINGS_AS_ERRORS=ON -DKELVARA_PRECOMPILE_HEADERS=OFF \
      "${FAST_BUILD[@]}" "${LINE_TABLES[@]}"
cmake --build "$TSAN_BUILD" -j "$JOBS" --target job_system_tests
phase "thread sanitizer tests"
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir "$TSAN_BUILD" --output-on-failure -j "$JOBS" \
    -R '^job_system_tests$'

phase "rest of the optimised build (waited for)"
rel_status=0
wait "$BG_PID" || rel_status=$?
BG_PID=""
cat "$BG_LOG"
if [ "$rel_status" -ne 0 ]; then
  echo "error: the $BG_NAME failed" >&2
  exit 1
fi
# The background build's CPU time came in with the wait: it has a row of its own.
PHASE_CPU_START="$(awk -v a="$PHASE_CPU_START" -v b="$(cut -d' ' -f2 "$BG_TIMES")" \
                   'BEGIN { printf "%.1f", a + b }')"
unset LSAN_OPTIONS ASAN_OPTIONS UBSAN_OPTIONS
phase "benchmarks (tiny size)"
"${XVFB[@]}" ctest --test-dir "$REL_BUILD" --output-on-failure -L bench

echo "== all tests passed"
