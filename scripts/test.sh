#!/usr/bin/env bash
# Installs what is missing, checks formatting and the layering of the
# libraries, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# (checking that no library needs a symbol from above it) and runs every test
# (under xvfb-run, since the rendering, window and end-to-end tests need a
# display), runs the job system's tests under ThreadSanitizer, then builds
# the optimised configuration and runs each benchmark once at a tiny size.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"

JOBS="$(nproc 2>/dev/null || echo 2)"
# -noreset: by default Xvfb resets whenever its last client disconnects, and
# a test that connects during that reset is refused; SDL then quietly falls
# back to its offscreen driver, whose unloaded EGL library leaks (the leak
# checker fails the test) and whose windows no X event reaches.
XVFB=(xvfb-run -a -s "-screen 0 1920x1200x24 -noreset")

echo "== format check"
"$ROOT/scripts/check-format.sh"

echo "== layering check"
"$ROOT/scripts/check-layering.sh"

# As the tests' own settings in CMakeLists.txt: thread-local storage is not
# scanned, since glibc's dynamically loaded TLS blocks crash the checker.
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0:use_tls=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

echo "== sanitizer build and tests"
ASAN_BUILD="$ROOT/build/asan"
cmake -S "$ROOT" -B "$ASAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVARA_SANITIZE=ON \
      -DKELVARA_BUILD_BENCH=OFF -DKELVARA_WARNINGS_AS_ERRORS=ON
cmake --build "$ASAN_BUILD" -j "$JOBS"
"$ROOT/scripts/check-library-symbols.sh" "$ASAN_BUILD"
"${XVFB[@]}" ctest --test-dir "$ASAN_BUILD" --output-on-failure -j "$JOBS" -LE bench

echo "== thread sanitizer build of the job system"
TSAN_BUILD="$ROOT/build/tsan"
cmake -S "$ROOT" -B "$TSAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVARA_TSAN=ON \
      -DKELVARA_BUILD_BENCH=OFF -DKELVARA_WARNINGS_AS_ERRORS=ON
cmake --build "$TSAN_BUILD" -j "$JOBS" --target job_system_tests
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir "$TSAN_BUILD" --output-on-failure -j "$JOBS" \
    -R '^JobSystem'

echo "== optimised build (tests included) and benchmarks (tiny size)"
# The tests are compiled here too, so that -O3's own warnings in them show;
# they run in the sanitizer build above.
REL_BUILD="$ROOT/build/release"
cmake -S "$ROOT" -B "$REL_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVARA_BUILD_TESTS=ON \
      -DKELVARA_WARNINGS_AS_ERRORS=ON
cmake --build "$REL_BUILD" -j "$JOBS"
unset LSAN_OPTIONS ASAN_OPTIONS UBSAN_OPTIONS
"${XVFB[@]}" ctest --test-dir "$REL_BUILD" --output-on-failure -L bench

echo "== all tests passed"
