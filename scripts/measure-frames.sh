#!/usr/bin/env bash
# How the real program draws at rest and under a moving pointer, over several
# starts so that one lucky run cannot stand for it:
#   scripts/measure-frames.sh <kelvara binary> [runs] [seconds]
# On a virtual X display of its own it makes a grow log of 1,000 plants in
# 100 strains (the first plant with 30 timeline events). Each run (5 by
# default) starts the program afresh on a copy of it, pinned to the cores of
# MEASURE_CORES (0,1 by default) with LP_NUM_THREADS set to their number,
# selects that plant with a real click, and then, for the seconds each (10 by
# default):
# - at rest, the pointer off the window: the process's CPU time as a share
#   of one core;
# - the pointer sweeping up and down over the plant tree, about 100 motions
#   a second: the frames drawn per second and the cost of a drawn frame
#   (windows + overlay + swap), from the program's own frame phase lines.
# It also gives, per run, the CPU time of a drawn frame (all threads), the
# resident memory at rest and under motion, the page faults per drawn frame,
# and the drawn frames' cost in the first seconds after start and of motion.
# The X server, xdotool and the pointer's motions run on the other cores. At
# the end: every figure's median and spread over the runs.
# With MEASURE_BENCH=<rhizodesk_loop_bench> the same cores then run
# BM_RunningLoopUnpaced/3 (median of 3) and the cost of a drawn frame is set
# against its frame time.
set -euo pipefail
if [ "$#" -lt 1 ]; then
  echo "usage: $0 <kelvara binary> [runs] [seconds]" >&2
  exit 2
fi
binary="$(realpath "$1")"
runs="${2:-5}"
seconds="${3:-10}"
cores="${MEASURE_CORES:-0,1}"
work="$(mktemp -d)"
# shellcheck source=scripts/measure-common.sh
. "$(dirname "${BASH_SOURCE[0]}")/measure-common.sh"
start_display

template="$work/template"
database="$template/rhizodesk/plants.sqlite"
make_template "$template"
{
  echo "BEGIN;"
  plants_sql 1000
  for e in $(seq 0 29); do
    echo "INSERT INTO PlantEvents(PlantUUID,EventDate,EventType,Details)" \
         "VALUES('plant-0','2024-06-$((10 + e % 20))','Note','Event $e');"
  done
  echo "COMMIT;"
} | sqlite3 "$database"

now() { date +%s.%N; }
# The pointer sweeps down and up the tree's rows for the seconds, a motion
# every 10 ms on a fixed schedule (motions that fall due together under load
# go together), beside the program's cores; prints the motions sent and the
# times (seconds since the epoch) of the first and the last. The
# motions go through XTest itself: xdotool asks the server for the pointer
# before every motion and falls behind on a busy machine.
sweep() {
  local X Y
  eval "$(xdo getwindowgeometry --shell "$1" | grep -E '^[XY]=')"
  nice -n -10 taskset -c "$others" python3 - "$X" "$Y" "$seconds" <<'PY'
import ctypes, sys, time
left, top, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]
display = x11.XOpenDisplay(None)
rows = list(range(300, 901, 6))
path = rows + rows[::-1]
total = int(seconds * 100)
began = time.time()
start = time.monotonic()
sent = 0
while sent < total:
    due = min(int((time.monotonic() - start) * 100) + 1, total)
    for n in range(sent, due):
        xtst.XTestFakeMotionEvent(display, -1, left + 250, top + path[n % len(path)], 0)
    x11.XFlush(display)
    sent = max(sent, due)
    time.sleep(max(start + sent / 100 - time.monotonic(), 0))
ended = time.time()
x11.XCloseDisplay(display)
print(sent, began, ended)
PY
}
# utime + stime, minor faults, major faults; VmRSS in kB.
stat_of() { awk '{ print $14 + $15, $10, $12 }' "/proc/$program/stat"; }
rss_of() { awk '/^VmRSS:/ { print $2 }' "/proc/$program/status"; }
hwm_of() { awk '/^VmHWM:/ { print $2 }' "/proc/$program/status"; }

results="$work/results"
: >"$results"
echo "program on cores $cores (LP_NUM_THREADS=$threads), X server and xdotool on $others;" \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  data="$work/run"
  rm -rf "$data"
  cp -a "$template" "$data"
  launched="$(now)"
  start_program "$data"
  sleep 3
  # "Plant 0", the first plant row under "Strain 0" in the tree.
  xdo mousemove --window "$window" 200 278 click 1
  sleep 1
  xdo mousemove --window "$window" 1590 5
  sleep 3

  read -r cpu_a _ _ < <(stat_of)
  sleep "$seconds"
  read -r cpu_b _ _ < <(stat_of)
  rest_rss="$(rss_of)"

  # The resident memory every half second while the pointer moves.
  (while sleep 0.5; do rss_of || break; done) >"$work/rss" 2>/dev/null &
  sampler=$!
  read -r busy_a minor_a major_a < <(stat_of)
  read -r motions motion_from motion_to < <(sweep "$window")
  read -r busy_b minor_b major_b < <(stat_of)
  kill "$sampler" 2>/dev/null || true
  wait "$sampler" 2>/dev/null || true
  sampler=""
  motion_rss="$(sort -n "$work/rss" | tail -1)"
  peak_rss="$(hwm_of)"

  # The log is whole once the program has ended (F10 quits).
  sleep 1
  xdo key --window "$window" F10
  wait "$program" 2>/dev/null || true
  program=""
  log="$(ls -t "$data"/logs/vextra-*.log | head -1)"
  # The log's times count from the Core's start, when it made the log file;
  # its birth time says when that was, where the file system keeps it.
  origin="$(date -d "$(stat -c %w "$log")" +%s.%N 2>/dev/null || echo "$launched")"
  status=0
  python3 - "$log" "$run" "$origin" "$motion_from" "$motion_to" \
    "$motions" "$(getconf CLK_TCK)" "$seconds" "$cpu_a" "$cpu_b" \
    "$minor_a" "$minor_b" "$major_a" "$major_b" "$rest_rss" "${motion_rss:-0}" \
    "$peak_rss" "$busy_a" "$busy_b" >"$work/row" <<'PY' || status=$?
import re, statistics, sys
(log, run, origin, m_from, m_to, motions, ticks, seconds, cpu_a, cpu_b,
 minor_a, minor_b, major_a, major_b, rest_rss, motion_rss, peak_rss, busy_a, busy_b) = sys.argv[1:]
origin, m_from, m_to = map(float, (origin, m_from, m_to))
m_from -= origin
m_to -= origin
pattern = re.compile(r"^\[\s*([0-9.]+)\].*Frame phase profile frames=\d+ drawn=(\d+) fps=([0-9.]+)"
                     r".* windows=([0-9.]+)/([0-9.]+) overlay=([0-9.]+)/([0-9.]+)"
                     r" swap=([0-9.]+)/([0-9.]+)")
lines = []
for text in open(log, errors="replace"):
    m = pattern.search(text)
    if m:
        t, drawn, fps = float(m.group(1)), int(m.group(2)), float(m.group(3))
        mean = float(m.group(4)) + float(m.group(6)) + float(m.group(8))
        worst = max(float(m.group(5)), float(m.group(7)), float(m.group(9)))
        lines.append((t, drawn, fps, mean, worst))
# A line covers the two seconds before its time.
motion = [l for l in lines if l[0] - 2.0 >= m_from and l[0] <= m_to and l[1] > 0]
if not motion:
    sys.exit(3)
first_motion = next((l for l in lines if l[0] > m_from and l[1] > 0), None)
first_start = next((l for l in lines if l[1] > 0), None)
def weighted(ls):
    drawn = sum(l[1] for l in ls)
    return sum(l[1] * l[3] for l in ls) / drawn if drawn else float("nan")
drawn = sum(l[1] for l in motion)
fps = statistics.median(l[2] for l in motion) if motion else float("nan")
cost = weighted(motion)
idle = (float(cpu_b) - float(cpu_a)) * 100 / float(ticks) / float(seconds)
faults = (int(minor_b) - int(minor_a) + int(major_b) - int(major_a)) / max(drawn, 1)
rate = int(motions) / (m_to - m_from)
# The process's CPU time while the pointer moved, all threads, per drawn frame.
busy = (float(busy_b) - float(busy_a)) * 1000 / float(ticks) / max(drawn, 1)
print(run, fps, cost, idle, int(rest_rss) / 1024, int(motion_rss) / 1024, int(peak_rss) / 1024,
      faults, rate,
      first_start[3] if first_start else float("nan"), first_start[4] if first_start else float("nan"),
      first_motion[3] if first_motion else float("nan"), first_motion[4] if first_motion else float("nan"),
      min((l[2] for l in motion), default=float("nan")), len(motion), busy)
PY
  # A run whose log holds no frame line inside the motion has nothing to
  # give; it is named with its log and left out of the medians.
  if [ "$status" -eq 3 ]; then
    kept="$(mktemp "${TMPDIR:-/tmp}/measure-frames-run$run-XXXXXX.log")"
    cp "$log" "$kept"
    echo "run $run: no frame phase line fell inside the motion; left out (log kept in $kept)"
    continue
  fi
  [ "$status" -eq 0 ] || exit "$status"
  cat "$work/row" >>"$results"
  read -r _ fps cost idle rest motion peak faults rate start_mean start_worst \
    first_mean first_worst low lines busy <"$work/row"
  printf "run %d: %5.1f drawn fps (lowest of %d lines %.1f), %5.2f ms a drawn frame" \
    "$run" "$fps" "$lines" "$low" "$cost"
  printf " (CPU %.1f ms);" "$busy"
  printf " %.0f motions/s; idle %.1f%% of a core; RSS at rest %.0f MB, under motion %.0f MB" \
    "$rate" "$idle" "$rest" "$motion"
  printf " (peak %.0f MB); %.0f page faults a drawn frame\n" "$peak" "$faults"
  printf "       first drawn frames after start %.1f ms (worst %.1f), first of motion %.1f ms" \
    "$start_mean" "$start_worst" "$first_mean"
  printf " (worst %.1f)\n" "$first_worst"
done

bench_ms=""
if [ -n "${MEASURE_BENCH:-}" ]; then
  bench_ms="$(LP_NUM_THREADS="$threads" taskset -c "$cores" "$MEASURE_BENCH" \
    --benchmark_filter='BM_MainWindowFrame|BM_RunningLoopUnpaced/3' \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '/BM_RunningLoopUnpaced\/3.*_median/ { for (i = 1; i <= NF; ++i)
           if ($i ~ /^frame_ms=/) { sub("frame_ms=", "", $i); print $i } }')"
fi

python3 - "$results" "$bench_ms" <<'PY'
import statistics, sys
rows = [list(map(float, line.split())) for line in open(sys.argv[1]) if line.strip()]
if not rows:
    sys.exit("no run gave frame lines during the motion")
names = ["drawn fps", "ms a drawn frame", "idle % of a core", "RSS at rest MB",
         "RSS under motion MB", "peak RSS MB", "page faults a drawn frame", "motions/s"]
columns = list(range(1, len(names) + 1))
names.append("CPU ms a drawn frame")
columns.append(15)
print("over %d runs: median (lowest .. highest)" % len(rows))
for i, name in zip(columns, names):
    values = [r[i] for r in rows]
    print("  %-26s %8.2f  (%.2f .. %.2f)" % (name, statistics.median(values), min(values),
                                             max(values)))
if sys.argv[2]:
    bench = float(sys.argv[2].rstrip("m"))
    cost = statistics.median(r[2] for r in rows)
    worst = max(r[2] for r in rows)
    print("  BM_RunningLoopUnpaced/3 %.2f ms a frame: a drawn frame costs %.2f x (worst run %.2f x)"
          % (bench, cost / bench, worst / bench))
PY
