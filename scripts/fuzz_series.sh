#!/usr/bin/env bash
# Measures fuzz targets as the figures in tests/fuzz/README.md are measured:
#   scripts/fuzz_series.sh SECONDS NAME...   (PAR=N: N at a time, default 4)
# Each target runs under nice from build/fuzz/runs/NAME (its log there, new
# inputs to build/fuzz/new-NAME, a fault's input beside the log), with
# /usr/bin/time for its processor time; then one table row per target:
# runs/s over wall time, runs, runs per core-second (user + system), cov/ft
# when the corpus was read and at the end, share of a core, exit code and
# the load before and after.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: scripts/fuzz_series.sh SECONDS NAME..." >&2; exit 2; }
seconds=$1; shift
root=$(pwd)
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DWB_SANITIZE=ON -DWB_LIBFUZZER=ON -DWB_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" $(printf -- '--target fuzz_%s ' "$@")

run_one() {
  local name=$1 corpus dir
  corpus=$(sed -n 's|^// fuzz-corpus: *||p' "$root/tests/fuzz/fuzz_$name.cpp")
  corpus=${corpus:-$name}
  dir=$root/build/fuzz/runs/$name
  mkdir -p "$dir" "$root/build/fuzz/new-$name"
  cd "$dir"
  local load0 start rc=0
  load0=$(cut -d' ' -f1 /proc/loadavg); start=$(date -u +%H:%M)
  QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=max_malloc_fill_size=0:quarantine_size_mb=8:allocator_release_to_os_interval_ms=-1:malloc_context_size=2 \
    /usr/bin/time -f "TIME user=%U sys=%S wall=%e" nice "$root/build/fuzz/tests/fuzz/fuzz_$name" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 -artifact_prefix="$dir/" \
    "$root/build/fuzz/new-$name" "$root/tests/fuzz/corpus/$corpus" >"$dir/log" 2>&1 || rc=$?
  echo "rc=$rc start=$start end=$(date -u +%H:%M) load0=$load0 load1=$(cut -d' ' -f1 /proc/loadavg)" >>"$dir/log"
}
export -f run_one
export root seconds
printf '%s\n' "$@" | xargs -P "${PAR:-4}" -I{} bash -c 'run_one {}'

for name in "$@"; do
  python3 - "$root/build/fuzz/runs/$name/log" "$name" <<'EOF'
import re, sys
text = open(sys.argv[1], errors="replace").read()
name = sys.argv[2]
def n(v): return f"{v:,}".replace(",", " ")
start = re.search(r"INITED cov: (\d+) ft: (\d+)", text)
ends = re.findall(r"#\d+\s+\w+\s+cov: (\d+) ft: (\d+)", text)
runs = re.search(r"stat::number_of_executed_units: (\d+)", text)
t = re.search(r"TIME user=([\d.]+) sys=([\d.]+) wall=([\d.]+)", text)
rc = re.search(r"rc=(\d+) start=(\S+) end=(\S+) load0=(\S+) load1=(\S+)", text)
if not (start and ends and runs and t and rc):
    print(f"| {name} | (no figures: see {sys.argv[1]}) |")
    sys.exit(0)
user, system, wall = map(float, t.groups())
r = int(runs.group(1))
print(f"| {name:8} | {n(round(r / wall)):>7} | {n(r):>10} | {n(round(r / (user + system))):>7} | "
      f"{n(int(start.group(1)))} / {n(int(start.group(2)))} | {n(int(ends[-1][0]))} / {n(int(ends[-1][1]))} | "
      f"{100 * (user + system) / wall:.0f} % | exit {rc.group(1)}, {rc.group(2)} to {rc.group(3)} UTC, load {rc.group(4)} to {rc.group(5)} |")
EOF
done
