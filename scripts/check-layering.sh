#!/usr/bin/env bash
# Fails when a source file includes what its layer may not use. The libraries
# form a ladder, each calling only downward:
#   vextra_base <- vextra_platform <- vextra_render <- vextra_ui
#     <- vextra_widgets <- kelvara_app, with vextra_core above vextra_ui,
# and kelvara_store beside them, on SQLite and JSON alone. Upward calls go
# through the hooks of framework/core/LayerHooks.h. Each offending include is
# reported as file:line.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

# The part of framework/core that belongs to vextra_base: the Core's
# declaration, its accessors and the layer hooks.
CORE_BASE='framework/core/(Core|CoreAccess|LayerHooks|AppBase|AppContext)\.h'
SDL='<SDL[^>]*>|<SDL2/[^>]*>'
GL='<GL/[^>]*>|<SDL_opengl[^>]*>|"render/GLLoader\.h"'

# The layer of a file, from its path.
layer_of() {
  case "$1" in
    store/*) echo store ;;
    framework/core/CoreAccess.* | framework/core/LayerHooks.* | framework/core/Core.h | \
      framework/core/AppBase.h | framework/core/AppContext.h) echo base ;;
    framework/core/*) echo core ;;
    framework/platform/* | framework/input/* | framework/keys/*) echo platform ;;
    framework/*) echo base ;;
    render/*) echo render ;;
    ui/*) echo ui ;;
    widgets/*) echo widgets ;;
    app/*) echo app ;;
    *) echo other ;;
  esac
}

# The reason an include is not allowed in a layer, or nothing.
forbidden() {
  local layer="$1" target="$2" quoted="" name=""
  if [[ "$target" == \"*\" ]]; then
    quoted=1
    name="${target:1:${#target}-2}"
  fi
  if [[ -n "$quoted" && "$name" == app/* && "$layer" != app ]]; then
    echo "nothing includes app/"
    return
  fi
  case "$layer" in
    store)
      if [[ -n "$quoted" && "$name" =~ ^(framework|render|ui|widgets|app)/ ]]; then
        echo "the store builds on SQLite and JSON alone"
      elif [[ "$target" =~ ^($SDL|$GL)$ ]]; then
        echo "the store uses no SDL or OpenGL"
      fi
      ;;
    base)
      if [[ "$target" =~ ^($SDL|$GL)$ ]]; then
        echo "vextra_base uses no SDL or OpenGL"
      elif [[ -n "$quoted" && "$name" =~ ^(render|ui|widgets)/ ]]; then
        echo "vextra_base includes nothing above it"
      elif [[ -n "$quoted" && "$name" =~ ^framework/(platform|input|keys|core)/ &&
              ! "$name" =~ ^$CORE_BASE$ ]]; then
        echo "vextra_base includes nothing above it"
      fi
      ;;
    platform)
      if [[ -n "$quoted" && "$name" =~ ^(render|ui|widgets)/ ]]; then
        echo "vextra_platform calls the layers above through their hooks"
      elif [[ -n "$quoted" && "$name" =~ ^framework/core/ && ! "$name" =~ ^$CORE_BASE$ ]]; then
        echo "vextra_platform reaches the Core only through its base part"
      fi
      ;;
    render)
      if [[ -n "$quoted" && "$name" =~ ^(ui|widgets)/ ]]; then
        echo "vextra_render calls the window system through its hooks"
      elif [[ -n "$quoted" && "$name" =~ ^framework/core/ && ! "$name" =~ ^$CORE_BASE$ ]]; then
        echo "vextra_render reaches the Core only through its base part"
      fi
      ;;
    ui | widgets)
      if [[ "$target" =~ ^($SDL|$GL)$ ]]; then
        echo "$layer/ draws only through Rend and TTF: no SDL or OpenGL"
      elif [[ "$layer" == ui && -n "$quoted" && "$name" == widgets/* ]]; then
        echo "vextra_ui includes nothing above it"
      elif [[ -n "$quoted" && "$name" =~ ^framework/core/ && ! "$name" =~ ^$CORE_BASE$ ]]; then
        echo "$layer/ reaches the Core only through its base part"
      fi
      ;;
    core)
      if [[ -n "$quoted" && "$name" == widgets/* ]]; then
        echo "vextra_core sits on vextra_ui, not on the widgets"
      fi
      ;;
  esac
}

mapfile -t files < <(git ls-files -co --exclude-standard -- \
  'framework/*.h' 'framework/*.cpp' 'store/*.h' 'store/*.cpp' 'render/*.h' 'render/*.cpp' \
  'ui/*.h' 'ui/*.cpp' 'widgets/*.h' 'widgets/*.cpp' 'app/*.h' 'app/*.cpp' | sort -u)
failures=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  layer="$(layer_of "$f")"
  while IFS=: read -r line text; do
    target="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*/\1/' <<<"$text")"
    reason="$(forbidden "$layer" "$target")"
    if [ -n "$reason" ]; then
      echo "$f:$line: #include $target: $reason" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$f" || true)
done
if [ "$failures" -ne 0 ]; then
  echo "error: $failures include(s) break the layering" >&2
  exit 1
fi
echo "layering ok (${#files[@]} files)"
