#!/usr/bin/env bash
# What a typed character costs the real program in a small and in a large
# grow log:
#   scripts/measure-typing.sh <kelvara binary> [runs] [characters]
# On a virtual X display of its own it makes two grow logs, of 10 and of
# 10,000 plants in 100 strains. Each run (3 by default) starts the program
# afresh on a copy of each, pinned to the cores of MEASURE_CORES (0,1 by
# default) with LP_NUM_THREADS set to their number, selects "Plant 0" with a
# real click in the tree, clicks into its Name and types the characters (40
# by default) with real keys, 15 ms apart, then waits until the grow log
# holds the whole name. The process's CPU time (utime + stime) from the
# first key to the stored name, per character, is the figure; at the end the
# median of each size and their ratio. The X server and xdotool run on the
# other cores.
set -euo pipefail
if [ "$#" -lt 1 ]; then
  echo "usage: $0 <kelvara binary> [runs] [characters]" >&2
  exit 2
fi
binary="$(realpath "$1")"
runs="${2:-3}"
chars="${3:-40}"
cores="${MEASURE_CORES:-0,1}"
work="$(mktemp -d)"
# shellcheck source=scripts/measure-common.sh
. "$(dirname "${BASH_SOURCE[0]}")/measure-common.sh"
start_display

template="$work/template"
make_template "$template"
for size in 10 10000; do
  mkdir -p "$work/log-$size"
  cp -a "$template/." "$work/log-$size/"
  {
    echo "BEGIN;"
    plants_sql "$size"
    echo "COMMIT;"
  } | sqlite3 "$work/log-$size/rhizodesk/plants.sqlite"
done

typed="$(python3 -c 'import sys; print(("abcdefghij" * 100)[:int(sys.argv[1])])' "$chars")"
cpu_of() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$program/stat"; }
ticks="$(getconf CLK_TCK)"
results="$work/results"
: >"$results"
echo "program on cores $cores (LP_NUM_THREADS=$threads), X server and xdotool on $others;" \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  for size in 10 10000; do
    data="$work/run"
    rm -rf "$data"
    cp -a "$work/log-$size" "$data"
    database="$data/rhizodesk/plants.sqlite"
    start_program "$data"
    sleep 3
    # "Plant 0", the first plant row under "Strain 0"; then its Name field,
    # the grid's first row, with the caret at its end.
    xdo mousemove --window "$window" 200 278 click 1
    sleep 1
    xdo mousemove --window "$window" 950 125 click 1
    sleep 0.5
    xdo key End
    xdo mousemove --window "$window" 1590 5
    sleep 3
    before="$(cpu_of)"
    start="$(date +%s.%N)"
    xdo type --delay 15 "$typed"
    keys_done="$(date +%s.%N)"
    stored=""
    for _ in $(seq 1200); do
      name="$(sqlite3 "$database" "SELECT Name FROM Plants WHERE UUID='plant-0';" 2>/dev/null || true)"
      if [ "$name" = "Plant 0$typed" ]; then
        stored="$(date +%s.%N)"
        break
      fi
      sleep 0.05
    done
    after="$(cpu_of)"
    if [ -z "$stored" ]; then
      echo "error: run $run, $size plants: the name was not stored (\"$name\")" >&2
      exit 1
    fi
    xdo key F10
    wait "$program" 2>/dev/null || true
    program=""
    python3 - "$run" "$size" "$before" "$after" "$ticks" "$chars" "$start" "$keys_done" \
      "$stored" <<'PY' | tee -a "$results"
import sys
run, size, before, after, ticks, chars, start, keys, stored = sys.argv[1:]
per_char = (float(after) - float(before)) * 1000 / float(ticks) / int(chars)
print(f"{run} {size} {per_char:.2f} {float(keys) - float(start):.2f} "
      f"{float(stored) - float(start):.2f}")
PY
  done
done
python3 - "$results" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
per = {}
for run, size, cost, keys, stored in rows:
    per.setdefault(int(size), []).append(float(cost))
print("columns above: run, plants, CPU ms per character, seconds of keys, seconds to stored")
for size in sorted(per):
    print(f"{size:6d} plants: {statistics.median(per[size]):6.2f} ms CPU per character "
          f"(runs {', '.join(f'{c:.2f}' for c in per[size])})")
if 10 in per and 10000 in per:
    print(f"ratio 10000 / 10 plants: {statistics.median(per[10000]) / statistics.median(per[10]):.2f}x")
PY
