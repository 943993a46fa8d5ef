#!/usr/bin/env bash
# How the real program runs at rest and under a moving pointer:
#   scripts/measure-frames.sh <kelvara binary> [seconds]
# On a virtual X display of its own it starts the program on a grow log of
# 1,000 plants in 100 strains (the first plant with 30 timeline events),
# pinned to two cores with LP_NUM_THREADS=2, and selects that plant with a
# real click. Then, for the seconds each (10 by default):
# - at rest, the pointer off the window: the process's CPU time as a share
#   of one core;
# - the pointer moving up and down over the plant tree: the frames drawn per
#   second, from the program's own frame phase lines.
set -euo pipefail
if [ "$#" -lt 1 ]; then
  echo "usage: $0 <kelvara binary> [seconds]" >&2
  exit 2
fi
binary="$(realpath "$1")"
seconds="${2:-10}"

work="$(mktemp -d)"
xvfb=""
program=""
cleanup() {
  for pid in "$program" "$xvfb"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r number <"$work/display"
export DISPLAY=":$number"

# The program makes its database on its first start; the grow log goes in
# afterwards.
data="$work/data"
database="$data/rhizodesk/plants.sqlite"
mkdir -p "$data"
KELVARA_DATA_DIR="$data" "$binary" >"$work/first.log" 2>&1 &
program=$!
for _ in $(seq 300); do
  [ -s "$database" ] && break
  sleep 0.1
done
sleep 1
kill "$program"
wait "$program" 2>/dev/null || true
program=""
{
  echo "BEGIN;"
  for s in $(seq 0 99); do
    echo "INSERT INTO Strains(Name) VALUES('Strain $s');"
  done
  for p in $(seq 0 999); do
    echo "INSERT INTO Plants(UUID,Name,Strain,Stage,SeedDate)" \
         "VALUES('plant-$p','Plant $p','Strain $((p % 100))','Veg','2024-05-1$((p % 10))');"
  done
  for e in $(seq 0 29); do
    echo "INSERT INTO PlantEvents(PlantUUID,EventDate,EventType,Details)" \
         "VALUES('plant-0','2024-06-$((10 + e % 20))','Note','Event $e');"
  done
  echo "COMMIT;"
} | sqlite3 "$database"

LP_NUM_THREADS=2 KELVARA_DATA_DIR="$data" taskset -c 0,1 "$binary" >"$work/run.log" 2>&1 &
program=$!
window=""
for _ in $(seq 300); do
  window="$(xdotool search --pid "$program" --name '^Kelvara$' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "error: the program's window did not appear" >&2
  exit 1
fi
sleep 3
# "Plant 0", the first plant row under "Strain 0" in the tree.
xdotool mousemove --window "$window" 200 278 click 1
sleep 1
xdotool mousemove --window "$window" 1590 5
sleep 3

ticks="$(getconf CLK_TCK)"
cpu() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
before="$(cpu)"
sleep "$seconds"
after="$(cpu)"
awk -v a="$before" -v b="$after" -v t="$ticks" -v s="$seconds" \
  'BEGIN { printf "idle CPU over %d s: %.1f%% of one core\n", s, (b - a) * 100 / t / s }'

# The pointer sweeps the tree's rows; xdotool runs beside the program's two
# cores so that it takes none of their time.
log="$(ls -t "$data"/logs/vextra-*.log | head -1)"
end=$(($(date +%s) + seconds))
while [ "$(date +%s)" -lt "$end" ]; do
  for y in $(seq 300 6 900) $(seq 900 -6 300); do
    echo "mousemove --window $window 250 $y"
  done | taskset -c 2-7 xdotool - >/dev/null 2>&1 || true
done
# The log is whole once the program has ended (F10 quits).
sleep 1
xdotool key --window "$window" F10
wait "$program" 2>/dev/null || true
program=""
# The lines of the motion are the last that drew; the first and the last
# may cover time at rest too.
python3 - "$log" <<'PY'
import re, statistics, sys
runs = [[]]
for line in open(sys.argv[1], errors="replace"):
    m = re.search(r"Frame phase profile frames=\d+ drawn=(\d+) fps=([0-9.]+)", line)
    if m and int(m.group(1)) > 0:
        runs[-1].append(float(m.group(2)))
    elif m and runs[-1]:
        # A line that drew nothing was at rest.
        runs.append([])
motion = [run for run in runs if run][-1][1:-1] if any(runs) else []
if not motion:
    print("pointer over the tree: too few frame phase lines")
else:
    print("pointer over the tree: %.1f frames drawn per second (median of %d two-second lines,"
          " min %.1f, max %.1f)" % (statistics.median(motion), len(motion), min(motion), max(motion)))
PY
