#!/usr/bin/env bash
# The save of a project of 10,000 objects before and after a change: builds bench_projeto_salva
# at an earlier commit (default: main) beside this tree's own, runs the two alternately twice on
# the same disk, and prints both times, their ratio and the load average.
#   bench/salva_projeto_antes_depois.sh [commit]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
base=${1:-main}
build=${TARN_BUILD_DIR:-$top/build}
jobs=${TARN_JOBS:-3}
antes=$build/bench-antes
rm -rf "$antes"
mkdir -p "$antes"
git -C "$top" archive "$base" | tar -x -C "$antes"
cp "$top/bench/bench_projeto_salva.cpp" "$antes/bench/"
grep -q bench_projeto_salva "$antes/bench/CMakeLists.txt" ||
  echo 'tarn_bench(bench_projeto_salva SOURCES bench_projeto_salva.cpp LIBS src)' >>"$antes/bench/CMakeLists.txt"
cmake -S "$antes" -B "$antes/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$antes/build" --parallel "$jobs" --target bench_projeto_salva >/dev/null
cmake --build "$build" --parallel "$jobs" --target bench_projeto_salva >/dev/null

pastas=$(mktemp -d "$build/bench-salva.XXXXXX")
medida() { # name binary -> milliseconds per save
  TARN_BENCH_PASTA="$pastas/$1" "$2" --benchmark_format=json 2>/dev/null |
    /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["benchmarks"][0]["real_time"])'
}
a1=$(medida antes "$antes/build/bench/bench_projeto_salva")
d1=$(medida depois "$build/bench/bench_projeto_salva")
a2=$(medida antes "$antes/build/bench/bench_projeto_salva")
d2=$(medida depois "$build/bench/bench_projeto_salva")
carga=$(cut -d' ' -f1-3 /proc/loadavg)
rm -rf "$pastas"
/usr/bin/python3 - "$base" "$(git -C "$top" rev-parse --short "$base")" "$a1" "$a2" "$d1" "$d2" "$carga" <<'PY'
import sys
base, curto, a1, a2, d1, d2, carga = sys.argv[1], sys.argv[2], *map(float, sys.argv[3:7]), sys.argv[7]
antes, depois = (a1 + a2) / 2, (d1 + d2) / 2
print(f"save of a project of 10,000 objects (ms per save, mean of 2 x 3 saves)")
rotulo = base if curto.startswith(base) or base.startswith(curto) else f"{base} {curto}"
print(f"  before ({rotulo}): {antes:.1f}  ({a1:.1f}, {a2:.1f})")
print(f"  now:                {depois:.1f}  ({d1:.1f}, {d2:.1f})")
print(f"  now / before: {depois / antes:.3f}   load average: {carga}")
PY
