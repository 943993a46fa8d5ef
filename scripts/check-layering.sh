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
present=()
for f in "${files[@]}"; do
  [ -f "$f" ] && present+=("$f")
done
# One grep over every file: a process per file cost more than the search.
failures=0
while IFS=: read -r f line text; do
  echo "$f:$line: $text: name a project header from the source root (folder/Name.h)," \
       "not from the including file's folder or an absolute path" >&2
  failures=$((failures + 1))
done < <(grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](/|\.\.?/|[^">]*/\.\.?/)' \
           "${present[@]}" || true)
if [ "$failures" -ne 0 ]; then
  echo "error: $failures include(s) go around the layering" >&2
  exit 1
fi
echo "layering ok (${#files[@]} files)"
