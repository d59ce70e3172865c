#!/usr/bin/env bash
# The save of a project of 10,000 objects before and after a change: builds bench_projeto_salva
# at an earlier commit (default: main) beside this tree's own, runs the two alternately on the
# same disk (TARN_RODADAS times, 4 by default), and prints both times, their ratios and the load
# average.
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
cp "$top/bench/bench_projeto_salva.cpp" "$top/bench/ApoioProjetoGrande.h" "$antes/bench/"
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
# Alternated, so that a busy disk weighs on both alike; the minimum is the least disturbed.
rodadas=${TARN_RODADAS:-4}
antesMs=()
depoisMs=()
for _ in $(seq "$rodadas"); do
  antesMs+=("$(medida antes "$antes/build/bench/bench_projeto_salva")")
  depoisMs+=("$(medida depois "$build/bench/bench_projeto_salva")")
done
carga=$(cut -d' ' -f1-3 /proc/loadavg)
rm -rf "$pastas"
/usr/bin/python3 - "$base" "$(git -C "$top" rev-parse --short "$base")" "$carga" "${antesMs[*]}" "${depoisMs[*]}" <<'PY'
import statistics, sys
base, curto, carga = sys.argv[1:4]
antes = [float(v) for v in sys.argv[4].split()]
depois = [float(v) for v in sys.argv[5].split()]
rotulo = base if curto.startswith(base) or base.startswith(curto) else f"{base} {curto}"
print(f"save of a project of 10,000 objects, ms per save ({len(antes)} alternated runs of 3 saves each side)")
for nome, v in ((f"before ({rotulo})", antes), ("now", depois)):
    print(f"  {nome}: median {statistics.median(v):.1f}, min {min(v):.1f}  ({', '.join(f'{x:.1f}' for x in v)})")
print(f"  now / before: median {statistics.median(depois) / statistics.median(antes):.3f}, "
      f"min {min(depois) / min(antes):.3f}   load average: {carga}")
PY
