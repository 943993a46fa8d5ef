#!/usr/bin/env bash
# The compiler checks the ladder of libraries: each library is compiled
# against an include root holding only its own and its lower layers' headers
# (cmake/KelvaraLayers.cmake), so an upward include, or SDL or OpenGL in a
# layer without them, stops the build naming the file. What it cannot see is
# an include written relative to the including file ("../widgets/X.h"), which
# it finds from that file's own folder, around the root; this script refuses
# those (and absolute paths) in every project source. Each is reported as
# file:line.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

mapfile -t files < <(git ls-files -co --exclude-standard -- \
  'framework/*' 'store/*' 'render/*' 'ui/*' 'widgets/*' 'app/*' |
  grep -E '\.(h|hpp|inl|c|cpp)$' | sort -u)
failures=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  while IFS=: read -r line text; do
    echo "$f:$line: $text: name a project header from the source root (folder/Name.h)," \
         "not from the including file's folder or an absolute path" >&2
    failures=$((failures + 1))
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](/|\.\.?/|[^">]*/\.\.?/)' "$f" ||
           true)
done
if [ "$failures" -ne 0 ]; then
  echo "error: $failures include(s) go around the layering" >&2
  exit 1
fi
echo "layering ok (${#files[@]} files)"
