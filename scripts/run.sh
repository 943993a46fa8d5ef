#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts it.
# Without a display it runs on a virtual X display of its own
# (scripts/run-on-virtual-display.sh), which Ctrl+C ends cleanly.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"

BUILD="$ROOT/build/release"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DKELVARA_BUILD_TESTS=OFF -DKELVARA_WARNINGS_AS_ERRORS=OFF
cmake --build "$BUILD" --target kelvara kelvara_assets

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD/app/kelvara" "$@"
else
  exec "$ROOT/scripts/run-on-virtual-display.sh" "$BUILD/app/kelvara" "$@"
fi
