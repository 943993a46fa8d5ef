# What the scripts that measure the real program share; sourced, with
# cores (the program's cores, "6,7"), work (a folder of the script's own) and
# binary (the program) set. It sets threads (the number of those cores) and
# others (the machine's other cores, for the X server and xdotool), and
# gives:
# - start_display: a virtual X display of its own on the other cores, ahead
#   of other work there (as root), so that a busy machine delays the
#   program's swap and the keys and motions less; sets xvfb and DISPLAY.
# - xdo: xdotool on the other cores.
# - make_template <folder>: the program's first start makes its database
#   there, then it is ended; what goes into the grow log goes in afterwards.
# - start_program <data folder>: the program on its cores with its data
#   there; sets program and window (its window, once mapped), or fails.
# Whatever way the script ends, what it started (program, xvfb and a
# sampler it runs) is ended and work removed.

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

threads="$(python3 -c 'import sys; print(len(sys.argv[1].split(",")))' "$cores")"
others="$(python3 - "$cores" <<'PY'
import os, sys
mine = {int(c) for c in sys.argv[1].split(",")}
rest = [str(c) for c in sorted(os.sched_getaffinity(0)) if c not in mine]
print(",".join(rest) if rest else sys.argv[1])
PY
)"

start_display() {
  mkfifo "$work/display"
  nice -n -10 taskset -c "$others" Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp \
    -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  local number
  read -r number <"$work/display"
  export DISPLAY=":$number"
}

xdo() { nice -n -10 taskset -c "$others" xdotool "$@"; }

make_template() {
  mkdir -p "$1"
  KELVARA_DATA_DIR="$1" taskset -c "$others" "$binary" >"$work/first.log" 2>&1 &
  program=$!
  for _ in $(seq 300); do
    [ -s "$1/rhizodesk/plants.sqlite" ] && break
    sleep 0.1
  done
  sleep 1
  kill "$program"
  wait "$program" 2>/dev/null || true
  program=""
  rm -rf "$1/logs"
}

# The SQL of 100 strains and plants 0..$1-1 spread over them, all in Veg.
plants_sql() {
  for s in $(seq 0 99); do
    echo "INSERT INTO Strains(Name) VALUES('Strain $s');"
  done
  for p in $(seq 0 $(($1 - 1))); do
    echo "INSERT INTO Plants(UUID,Name,Strain,Stage,SeedDate)" \
         "VALUES('plant-$p','Plant $p','Strain $((p % 100))','Veg','2024-05-1$((p % 10))');"
  done
}

start_program() {
  LP_NUM_THREADS="$threads" KELVARA_DATA_DIR="$1" taskset -c "$cores" "$binary" \
    >"$work/run.log" 2>&1 &
  program=$!
  window=""
  for _ in $(seq 600); do
    window="$(xdo search --pid "$program" --name '^Kelvara$' 2>/dev/null | head -1 || true)"
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  echo "error: the program's window did not appear" >&2
  exit 1
}
