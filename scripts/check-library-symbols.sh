#!/usr/bin/env bash
# Fails when a library of the ladder needs a project symbol that only a
# library above it, or only the program's entry (app/main.cpp), defines: what
# nm -u lists for a library must come from the library itself, the libraries
# below it, or outside the project. Run on a finished build.
set -euo pipefail
BUILD="${1:?usage: check-library-symbols.sh <build folder>}"

LIBS=(vextra_base vextra_platform vextra_render vextra_ui vextra_widgets vextra_core
      kelvara_store kelvara_app)
declare -A FILE=(
  [vextra_base]=framework/libvextra_base.a
  [vextra_platform]=framework/libvextra_platform.a
  [vextra_render]=render/libvextra_render.a
  [vextra_ui]=ui/libvextra_ui.a
  [vextra_widgets]=widgets/libvextra_widgets.a
  [vextra_core]=framework/libvextra_core.a
  [kelvara_store]=store/libkelvara_store.a
  [kelvara_app]=app/libkelvara_app.a
)
declare -A BELOW=(
  [vextra_base]=""
  [vextra_platform]="vextra_base"
  [vextra_render]="vextra_platform vextra_base"
  [vextra_ui]="vextra_render vextra_platform vextra_base"
  [vextra_widgets]="vextra_ui vextra_render vextra_platform vextra_base"
  [vextra_core]="vextra_ui vextra_render vextra_platform vextra_base"
  [kelvara_store]=""
  [kelvara_app]="vextra_widgets vextra_core vextra_ui vextra_render vextra_platform vextra_base
                 kelvara_store"
)
PROGRAM="app/CMakeFiles/kelvara.dir/main.cpp.o"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
defined() { nm --defined-only "$1" | awk 'NF == 3 && $2 ~ /^[TDBRVWiu]$/ { print $3 }' | sort -u; }

for name in "${LIBS[@]}"; do
  path="$BUILD/${FILE[$name]}"
  [ -f "$path" ] || { echo "error: $path is missing (build first)" >&2; exit 1; }
  defined "$path" >"$tmp/$name.def"
  nm -u "$path" | awk 'NF == 2 && $1 == "U" { print $2 }' | sort -u >"$tmp/$name.undef"
done
[ -f "$BUILD/$PROGRAM" ] || { echo "error: $BUILD/$PROGRAM is missing (build first)" >&2; exit 1; }
defined "$BUILD/$PROGRAM" >"$tmp/program.def"
# The JSON library's own code, compiled once for the precompiled headers, is
# not the project's: any library may take it from there.
JSON_INSTANCES="$BUILD/libkelvara_json_instances.a"
[ -f "$JSON_INSTANCES" ] || { echo "error: $JSON_INSTANCES is missing (build first)" >&2; exit 1; }
defined "$JSON_INSTANCES" >"$tmp/json.instances"
sort -u "$tmp"/*.def | comm -23 - "$tmp/json.instances" >"$tmp/project.def"

failures=0
for name in "${LIBS[@]}"; do
  sort -u "$tmp/$name.def" $(for b in ${BELOW[$name]}; do echo "$tmp/$b.def"; done) >"$tmp/own"
  comm -23 "$tmp/$name.undef" "$tmp/own" | comm -12 - "$tmp/project.def" >"$tmp/bad"
  while read -r symbol; do
    owners=""
    for other in "${LIBS[@]}" program; do
      if grep -qxF "$symbol" "$tmp/$other.def"; then
        owners="$owners $other"
      fi
    done
    echo "$name needs $(c++filt "$symbol"), defined only by:$owners" >&2
    failures=$((failures + 1))
  done <"$tmp/bad"
done
if [ "$failures" -ne 0 ]; then
  echo "error: $failures symbol(s) reach above their library" >&2
  exit 1
fi
echo "library symbols ok (${#LIBS[@]} libraries)"
