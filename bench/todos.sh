#!/usr/bin/env bash
# Every benchmark once, one after another, each on an X server of its own where it needs one,
# with the load average before each; the whole output goes to the terminal and to
# <build>/bench-todos.log. The README's table of figures comes from one such run.
#   bench/todos.sh            (TARN_BUILD_DIR: the build folder, default build/)
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TARN_BUILD_DIR:-$top/build}
log=$build/bench-todos.log
cmake --build "$build" --parallel "$(nproc)" >/dev/null || exit 1
: >"$log"
corre() { # title command...
  {
    echo "=== $1 ($(date -u +%H:%M:%S), load $(cut -d' ' -f1-3 /proc/loadavg))"
    shift
    "$@" 2>&1
    echo "=== exit $?"
  } | tee -a "$log"
}
x="$top/scripts/with-xvfb"
b="$build/bench"
corre "bench_kel" "$x" "$b/bench_kel"
corre "bench_keltree" "$x" "$b/bench_keltree"
corre "bench_gr" "$b/bench_gr"
corre "bench_cena" "$x" "$b/bench_cena"
corre "bench_leitura" "$x" "$b/bench_leitura"
corre "bench_lut2d" "$b/bench_lut2d"
corre "bench_segy (against segyio)" /usr/bin/python3 "$top/bench/segy_vs_segyio.py" --build "$build"
corre "bench_segy3d (against segyio)" /usr/bin/python3 "$top/bench/segy3d_vs_segyio.py" --build "$build"
corre "bench_filtros" "$b/bench_filtros"
corre "bench_filtrar" "$x" "$b/bench_filtrar"
corre "bench_envelope" "$b/bench_envelope"
corre "bench_quantizar" "$x" "$b/bench_quantizar"
corre "bench_pausas" "$x" "$b/bench_pausas"
corre "bench_carregar" "$x" "$b/bench_carregar"
corre "bench_abrir_projeto" "$x" "$b/bench_abrir_projeto"
corre "bench_vista" "$x" "$b/bench_vista"
corre "bench_zep" "$b/bench_zep"
corre "bench_vv" "$x" "$b/bench_vv"
corre "bench_tarn_inicio" "$x" "$b/bench_tarn_inicio"
# Its own X server and openbox: not under with-xvfb.
corre "bench_programa_ping" "$b/bench_programa_ping"
corre "bench_projeto_salva" env TARN_BENCH_PASTA="$build/bench-projeto-salva" "$b/bench_projeto_salva"
corre "bench_instantaneo" env TARN_BENCH_PASTA="$build/bench-instantaneo" "$b/bench_instantaneo"
# The figures of the whole runs gathered from the log: the Envelope's seconds per GB beside the
# disk's for the same bytes, and the longest pause of the window's loop in every whole run (the
# Envelope, the filters, the DVP and SEG-Y "Quantizar"; in an open project of 10,000 objects with
# its recovery copy kept, quiet and beside a CPU hog: idle with a change a second, "Carregar", the
# save of a volume, the first Quantizar, Eigenstructure, a filter, a run cancelled in its end) with
# the step that made it and the goal, each with its load; the recovery copy's cost; the opening of
# projects of 1,000 to 20,000 objects (the time to a usable window and the longest pause); the
# geometry scan of short traces and against the page cache, and the CPU per sample and the loop's
# gaps beside a CPU hog; the real program's answers to its pings during Abrir, a right click, a
# drag of the view, a horizon renamed and Salvar, with their growth from 10,000 to 20,000 objects.
resumo=$(grep -E "^(Abrir|Clique direito|Arrasto|Renomear horizonte|Salvar) +(janela usavel|espera|maior pausa|resposta mediana)|^carga com|segundos por GB|maior pausa do laco|maiores pausas do laco|Abrir projeto|copia de recuperacao de|meta pausas do laco|maior intervalo do laco|BM_FiltroPelaJanela|eigenstructure over inlines|amostras \([0-9]+ tracos\)|pelo cache de paginas|ao lado da carga|meta CPU por amostra|meta varredura" "$log")
printf '=== resumo: segundos por GB e maiores pausas do laco, com o passo de cada uma\n%s\n' "$resumo" | tee -a "$log"
