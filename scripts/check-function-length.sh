#!/usr/bin/env bash
# Fails when a function defined in ui/ or widgets/ is longer than 100 lines,
# from the first line of its signature to its closing brace. clang-format
# keeps every definition outside a class body at the start of a line and
# closes it with a lone "}" there, so that reading is enough; the short
# bodies written inside class declarations are not counted.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
LIMIT=100
mapfile -t files < <(git ls-files -co --exclude-standard -- 'ui/*.cpp' 'widgets/*.cpp' | sort -u)
existing=()
for f in "${files[@]}"; do
  [ -f "$f" ] && existing+=("$f")
done
awk -v limit="$LIMIT" '
  FNR == 1 { start = 0; body = 0 }
  # A line at the start that opens a signature (not a comment, a
  # preprocessor line, a namespace or a closing brace).
  !body && /^[A-Za-z_~:<]/ && !/^(namespace|extern|using|typedef)\b/ { if (!start) { start = FNR; name = $0 } }
  !body && start && /\{[[:space:]]*$/ {
    if (name ~ /^(struct|class|enum|union)\b/ || $0 ~ /=[[:space:]]*\{[[:space:]]*$/) { start = 0; next }
    body = 1; next
  }
  !body && start && /;[[:space:]]*$/ { start = 0 }
  body && /^\}[[:space:]]*$/ {
    length_ = FNR - start + 1
    if (length_ > limit) {
      sub(/\(.*/, "", name)
      printf "%s:%d: %s is %d lines (at most %d)\n", FILENAME, start, name, length_, limit
      bad = 1
    }
    body = 0; start = 0; next
  }
  body && /^\};/ { body = 0; start = 0 }
  END { exit bad }
' "${existing[@]}" >&2 || {
  echo "error: split the functions above" >&2
  exit 1
}
echo "function length ok (${#existing[@]} files, at most $LIMIT lines each)"
