#!/usr/bin/env bash
# A user's session with the program, typed and clicked through xdotool on an X server of its own:
# "Novo" with a 200 x 200 x 500 grid typed into the forms, the outline in the main 3D view,
# "Salvar", "Fechar", "Abrir" through the file chooser, the summary and the outline back; then the
# program's CPU time from /proc over 10 s with that project open and nothing moving (it should
# stay under 1 % of a core). Pictures of each step go to the output folder.
#   bench/sessao_tarn.sh [build/src/tarn] [output folder]
# Needs Xvfb, xdotool and ImageMagick. Exits 1 when a step does not show what it should.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tarn=$(realpath "${1:-$top/build/src/tarn}")
saida=$(realpath -m "${2:-$top/build/sessao_tarn}")
mkdir -p "$saida"
trabalho=$(mktemp -d /tmp/sessao_tarn.XXXXXX)

if [ -z "${SESSAO_TARN_DENTRO:-}" ]; then
  export SESSAO_TARN_DENTRO=1
  exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$tarn" "$saida"
fi

falhas=0
# A failure is said and the screen kept as it was.
falha() {
  falhas=$((falhas + 1))
  echo "FALHOU: $* (tela em falha_$falhas.png)"
  import -window root "$saida/falha_$falhas.png" || true
}

(cd "$trabalho" && exec "$tarn" >"$saida/tarn.log" 2>&1) &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$trabalho"' EXIT

janela() { xdotool search --sync --onlyvisible --name "^$1\$" | head -1; }
# Waits until no visible window has the title.
fechada() {
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  falha "a janela \"$1\" não fechou"
}
projeto=$(janela "Tarn - Visualizacao para Controle de Qualidade")
vista=$(janela "Janela de Visualizacao")
# Side by side, so that neither hides the other (there is no window manager).
xdotool windowmove "$projeto" 0 0
xdotool windowmove "$vista" 600 0
sleep 1

foto() { import -window "$1" "$saida/$2.png"; }
# The mean level of the picture (0 black .. 1 white).
media() { convert "$saida/$1.png" -colorspace Gray -format '%[fx:mean]' info:; }
iguais() { [ "$(compare -metric AE "$saida/$1.png" "$saida/$2.png" null: 2>&1 || true)" = "0" ]; }
# The same, over the 3D canvas only (the buttons above it show where the pointer went).
mesmaCena() {
  [ "$(convert "$saida/$1.png" "$saida/$2.png" -crop 600x600+60+80 +repage miff:- |
    compare -metric AE - null: 2>&1 || true)" = "0" ]
}
# An item of the project window's "Projeto" menu, by its position (1 "Novo" ... 5 "Salvar",
# 6 "Fechar").
menu() {
  xdotool mousemove --window "$projeto" 27 12 click 1
  sleep 0.4
  for _ in $(seq 1 "$1"); do xdotool key Down; done
  xdotool key Return
}
# Types the values into the form's fields, one after the other, and confirms it.
formulario() {
  local w
  w=$(janela "$1")
  shift
  xdotool mousemove --window "$w" 100 10
  for v in "$@"; do
    xdotool key ctrl+a
    xdotool type --delay 20 "$v"
    xdotool key Tab
  done
}

foto "$vista" vista_vazia

# Novo: name and folder, the grid, the corners.
menu 1
novo=$(janela "Novo Projeto")
xdotool mousemove --window "$novo" 200 30 click 1
xdotool type --delay 20 "sessao"
xdotool mousemove --window "$novo" 190 60 click 1
xdotool type --delay 20 "$trabalho"
xdotool mousemove --window "$novo" 146 126 click 1
formulario "Grid do projeto" 1 200 1 1 200 1 0 1996 4
foto "$(janela "Grid do projeto")" formulario_grid
xdotool key Return
fechada "Grid do projeto"
formulario "Posicionamento do Grid" 0 0 4000 0 0 4000 4000 4000
foto "$(janela "Posicionamento do Grid")" formulario_cantos
xdotool key Return
fechada "Posicionamento do Grid"
sleep 1
foto "$projeto" projeto_novo
foto "$vista" vista_nova
[ -f "$trabalho/sessao/sessao.pcq" ] || falha "\"Novo\" não gravou sessao.pcq"
grep -q '^inline_final = 200$' "$trabalho/sessao/sessao.grid" || falha "o grid gravado não tem 200 inlines"
grep -q '^tempo_final = 1996.000$' "$trabalho/sessao/sessao.grid" || falha "o grid gravado não tem 500 tempos"
awk "BEGIN { exit !($(media vista_nova) > $(media vista_vazia)) }" || falha "o contorno não aparece na vista"

# Salvar, Fechar ("Ok"), then the empty view again.
menu 5
sleep 1
menu 6
alarme=$(janela "Projeto")
xdotool mousemove --window "$alarme" 72 65 click 1
fechada "Projeto"
sleep 1
foto "$vista" vista_fechada
foto "$projeto" projeto_fechado
mesmaCena vista_fechada vista_vazia || falha "\"Fechar\" deixou algo na vista"

# Abrir: the chooser opens in the program's folder, which holds only the project's folder, which
# holds only the project file: the first row twice.
menu 4
seletor=$(janela "Abrir projeto")
sleep 1
xdotool mousemove --window "$seletor" 300 87 click --repeat 2 --delay 80 1
sleep 1
xdotool mousemove --window "$seletor" 300 87 click --repeat 2 --delay 80 1
fechada "Abrir projeto"
sleep 1
foto "$projeto" projeto_aberto
foto "$vista" vista_aberta
iguais projeto_aberto projeto_novo || falha "o resumo aberto difere do criado"
mesmaCena vista_aberta vista_nova || falha "o contorno aberto difere do criado"

# CPU over 10 s with the project open and nothing to do, once the last paints are over.
sleep 2
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
c0=$(cpu)
t0=$(date +%s.%N)
sleep 10
c1=$(cpu)
t1=$(date +%s.%N)
percentual=$(awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" \
  'BEGIN { printf "%.2f", 100 * (c1 - c0) / hz / (t1 - t0) }')
echo "cpu_percent_ocioso_200x200x500=$percentual"
awk "BEGIN { exit !($percentual < 1.0) }" || falha "a CPU ociosa passou de 1 %"

echo "figuras em $saida"
[ "$falhas" -eq 0 ] && echo "sessao: ok"
exit $((falhas > 0))
