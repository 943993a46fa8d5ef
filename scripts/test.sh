#!/usr/bin/env bash
# Installs what is missing, checks formatting, the layering of the
# libraries and the length of the functions of ui/ and widgets/, builds with
# AddressSanitizer and UndefinedBehaviorSanitizer (checking that no library
# needs a symbol from above it) and runs every test
# (under xvfb-run, since the rendering, window and end-to-end tests need a
# display), runs the job system's tests under ThreadSanitizer, then builds
# the optimised configuration (the tests compiled for the optimiser's
# warnings, not linked) and runs each benchmark once at a tiny size. The time
# of each phase ends every run.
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
  local status=$? i total=0 total_cpu=0
  phase
  echo "== phase times (seconds)"
  printf '%8s %8s  %s\n' wall cpu phase
  for i in "${!PHASE_SECONDS[@]}"; do
    printf '%8s %8s  %s\n' "${PHASE_SECONDS[$i]}" "${PHASE_CPU[$i]}" "${PHASE_NAMES[$i]}"
    total="$(awk -v a="$total" -v b="${PHASE_SECONDS[$i]}" 'BEGIN { printf "%.1f", a + b }')"
    total_cpu="$(awk -v a="$total_cpu" -v b="${PHASE_CPU[$i]}" 'BEGIN { printf "%.1f", a + b }')"
  done
  printf '%8s %8s  %s\n' "$total" "$total_cpu" "total"
  exit "$status"
}
trap print_phase_times EXIT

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

phase "function length check"
"$ROOT/scripts/check-function-length.sh"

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

phase "optimised build (tests compiled, not linked)"
# The tests are compiled here too, so that -O3's own warnings in them show;
# they run in the sanitizer build above, so they are not linked here.
REL_BUILD="$ROOT/build/release"
cmake -S "$ROOT" -B "$REL_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVARA_BUILD_TESTS=ON \
      -DKELVARA_TESTS_COMPILE_ONLY=ON -DKELVARA_WARNINGS_AS_ERRORS=ON "${FAST_BUILD[@]}"
cmake --build "$REL_BUILD" -j "$JOBS"
unset LSAN_OPTIONS ASAN_OPTIONS UBSAN_OPTIONS
phase "benchmarks (tiny size)"
"${XVFB[@]}" ctest --test-dir "$REL_BUILD" --output-on-failure -L bench

echo "== all tests passed"
