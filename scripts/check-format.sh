#!/usr/bin/env bash
# Fails when a project source file differs from its clang-format form. One
# clang-format process checks every file: starting one per file cost far more
# than the checking.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
mapfile -t listed < <(git ls-files -co --exclude-standard -- \
  'framework/*.h' 'framework/*.cpp' 'store/*.h' 'store/*.cpp' 'render/*.h' 'render/*.cpp' \
  'ui/*.h' 'ui/*.cpp' 'widgets/*.h' 'widgets/*.cpp' 'app/*.h' 'app/*.cpp' \
  'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' | sort -u)
files=()
for f in "${listed[@]}"; do
  [ -f "$f" ] && files+=("$f")
done
if ! report="$(clang-format --style=file --dry-run --Werror "${files[@]}" 2>&1)"; then
  mapfile -t bad < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u)
  if [ "${#bad[@]}" -eq 0 ]; then
    echo "$report" >&2
    echo "error: clang-format failed" >&2
    exit 1
  fi
  echo "error: these files are not clang-formatted (run clang-format -i on them):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format ok (${#files[@]} files)"
