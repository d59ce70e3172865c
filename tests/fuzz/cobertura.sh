#!/bin/sh
# Runs a fuzz target briefly from its seed corpus, and reports how much of its reader the run
# reached: the edges covered in the named source files and in the named functions, from
# libFuzzer's coverage listing at the end of the run. The report goes to a file of its own and
# to the output; when the target fails, its output (without the listing) is shown instead.
#
#   cobertura.sh <target> <seconds> <seeds folder> <work folder> <report file> [source file...]
#                [-- function...]
#
# Source files are matched by the end of their path ("volumes/ArquivoDVP.cpp"); a function by the
# start of its name up to its parameters ("ArquivoDVP::leTracoBruto"), overloads summed. New
# inputs go to a corpus folder under the work folder, emptied first, so the seeds stay as they
# are and every run starts from them alone.
set -u
alvo=$1 segundos=$2 sementes=$3 trabalho=$4 relatorio=$5
shift 5
fontes=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do fontes="$fontes $1"; shift; done
[ $# -gt 0 ] && shift
funcoes="$*"

rm -rf "$trabalho"
mkdir -p "$trabalho/corpus"
log="$trabalho/saida.txt"
cobertura=""
[ -n "$fontes" ] && cobertura="-print_coverage=1"
"$alvo" -max_total_time="$segundos" -seed=1 -timeout=60 -rss_limit_mb=2048 -print_final_stats=0 $cobertura \
  "$trabalho/corpus" "$sementes" >"$log" 2>&1
rc=$?
if [ $rc -ne 0 ]; then
  grep -v -e '^COVERED_FUNC' -e '^UNCOVERED_FUNC' -e '^  UNCOVERED_PC' "$log"
  exit $rc
fi
[ -z "$fontes" ] && exit 0

nome=$(basename "$alvo")
sementesLidas=$(find "$sementes" -type f | wc -l)
awk -v alvo="$nome" -v segundos="$segundos" -v sementes="$sementesLidas" -v fontes="$fontes" \
    -v funcoes="$funcoes" '
function pct(a, b) { return b > 0 ? int(100 * a / b + 0.5) : 0 }
BEGIN {
  nf = split(fontes, fonte, " ")
  nfu = split(funcoes, funcao, " ")
}
/^(COVERED|UNCOVERED)_FUNC: / {
  split($5, e, "/")
  arquivo = $NF
  sub(/:[0-9]+$/, "", arquivo)
  nomeFuncao = $6
  for (i = 7; i < NF; ++i) nomeFuncao = nomeFuncao " " $i
  for (i = 1; i <= nf; ++i) {
    f = fonte[i]
    if (length(arquivo) >= length(f) && substr(arquivo, length(arquivo) - length(f) + 1) == f &&
        (length(arquivo) == length(f) || substr(arquivo, length(arquivo) - length(f), 1) == "/")) {
      cobertas[i] += e[1]; total[i] += e[2]
    }
  }
  for (i = 1; i <= nfu; ++i)
    if (index(nomeFuncao, funcao[i] "(") == 1) { fc[i] += e[1]; ft[i] += e[2]; vista[i] = 1 }
}
END {
  printf "cobertura de %s (%s s, %d sementes):", alvo, segundos, sementes
  for (i = 1; i <= nf; ++i)
    printf "%s %s %d/%d arestas (%d%%)", (i > 1 ? ";" : ""), fonte[i], cobertas[i], total[i], pct(cobertas[i], total[i])
  printf "\n"
  if (nfu > 0) {
    printf "  "
    for (i = 1; i <= nfu; ++i)
      printf "%s%s %s", (i > 1 ? "; " : ""), funcao[i], (vista[i] ? fc[i] "/" ft[i] : "ausente")
    printf "\n"
  }
}' "$log" >"$relatorio"
cat "$relatorio"
