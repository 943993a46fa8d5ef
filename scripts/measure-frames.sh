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
# It also gives, per run, the resident memory at rest and under motion, the
# page faults per drawn frame, and the drawn frames' cost in the first
# seconds after start and of motion. The X server and xdotool run on the
# other cores. At the end: every figure's median and spread over the runs.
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
threads="$(python3 -c 'import sys; print(len(sys.argv[1].split(",")))' "$cores")"
others="$(python3 - "$cores" <<'PY'
import os, sys
mine = {int(c) for c in sys.argv[1].split(",")}
rest = [str(c) for c in sorted(os.sched_getaffinity(0)) if c not in mine]
print(",".join(rest) if rest else sys.argv[1])
PY
)"

work="$(mktemp -d)"
xvfb=""
program=""
sampler=""
cleanup() {
  for pid in "$sampler" "$program" "$xvfb"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
taskset -c "$others" Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r number <"$work/display"
export DISPLAY=":$number"
xdo() { taskset -c "$others" xdotool "$@"; }

# The program makes its database on its first start; the grow log goes in
# afterwards.
template="$work/template"
database="$template/rhizodesk/plants.sqlite"
mkdir -p "$template"
KELVARA_DATA_DIR="$template" taskset -c "$others" "$binary" >"$work/first.log" 2>&1 &
program=$!
for _ in $(seq 300); do
  [ -s "$database" ] && break
  sleep 0.1
done
sleep 1
kill "$program"
wait "$program" 2>/dev/null || true
program=""
rm -rf "$template/logs"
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

# One sweep down and up the tree's rows, a motion every 10 ms.
for y in $(seq 300 6 900) $(seq 900 -6 300); do
  echo "mousemove --window WINDOW 250 $y"
  echo "sleep 0.0095"
done >"$work/sweep"
sweeps=$(((seconds * 100 + 201) / 202))

now() { date +%s.%N; }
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
  LP_NUM_THREADS="$threads" KELVARA_DATA_DIR="$data" taskset -c "$cores" "$binary" \
    >"$work/run.log" 2>&1 &
  program=$!
  window=""
  for _ in $(seq 300); do
    window="$(xdo search --pid "$program" --name '^Kelvara$' 2>/dev/null | head -1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "error: the program's window did not appear" >&2
    exit 1
  fi
  shown="$(now)"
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
  read -r _ minor_a major_a < <(stat_of)
  motion_from="$(now)"
  for _ in $(seq "$sweeps"); do
    cat "$work/sweep"
  done | sed "s/WINDOW/$window/" | xdo - >/dev/null 2>&1 || true
  motion_to="$(now)"
  read -r _ minor_b major_b < <(stat_of)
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
  python3 - "$log" "$run" "$launched" "$shown" "$motion_from" "$motion_to" \
    "$((sweeps * 202))" "$(getconf CLK_TCK)" "$seconds" "$cpu_a" "$cpu_b" \
    "$minor_a" "$minor_b" "$major_a" "$major_b" "$rest_rss" "${motion_rss:-0}" \
    "$peak_rss" >>"$results" <<'PY'
import re, statistics, sys
(log, run, launched, shown, m_from, m_to, motions, ticks, seconds, cpu_a, cpu_b,
 minor_a, minor_b, major_a, major_b, rest_rss, motion_rss, peak_rss) = sys.argv[1:]
launched, shown, m_from, m_to = map(float, (launched, shown, m_from, m_to))
# Log times count from the Core's start, a few milliseconds after launch.
m_from -= launched
m_to -= launched
shown -= launched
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
print(run, fps, cost, idle, int(rest_rss) / 1024, int(motion_rss) / 1024, int(peak_rss) / 1024,
      faults, rate,
      first_start[3] if first_start else float("nan"), first_start[4] if first_start else float("nan"),
      first_motion[3] if first_motion else float("nan"), first_motion[4] if first_motion else float("nan"),
      min((l[2] for l in motion), default=float("nan")), len(motion))
PY
  read -r _ fps cost idle rest motion peak faults rate start_mean start_worst \
    first_mean first_worst low lines < <(tail -1 "$results")
  printf "run %d: %5.1f drawn fps (lowest of %d lines %.1f), %5.2f ms a drawn frame;" \
    "$run" "$fps" "$lines" "$low" "$cost"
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
names = ["drawn fps", "ms a drawn frame", "idle % of a core", "RSS at rest MB",
         "RSS under motion MB", "peak RSS MB", "page faults a drawn frame", "motions/s"]
print("over %d runs: median (lowest .. highest)" % len(rows))
for i, name in enumerate(names, start=1):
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
