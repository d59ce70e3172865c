#!/usr/bin/env bash
# A user's session with the program, typed and clicked through xdotool on an X server of its own
# (no window manager), checked on the screen and in the files it writes:
# 1. "Novo" with a 200 x 200 x 500 grid typed into the forms, the outline in the main 3D view,
#    "Salvar", "Fechar", "Abrir" through the file chooser, the summary and the outline back; then
#    the program's CPU time from /proc over 10 s with that project open and nothing moving
#    (printed: a benchmark figure, not a verdict).
# 2. "Criar de arquivo" from a 40 x 30 x 100 SEG-Y written here with segyio (three dipping
#    reflectors and noise; inline and crossline at bytes 189 and 193, typed into the SEG-Y
#    reading dialog over its 193 and 197), the forms confirmed as the file fills them and the
#    grid saved checked against the file; "Quantizar" on the Arquivos page and
#    "Salvar arquivo quantizado"; "Carregar" from the view's Volumes popup; the time axis scaled
#    by 0.1 ("Fatores de Escala..."); an inline, a crossline and a time slice made with "Criar"
#    from the view's Fatias popup, each picked once in "Consulta de Valor" mode where it shows
#    best. The read-out, read off the screen in its bitmap font (build/bench/glifos_9x15), must
#    name the slice's own line, nodes of the grid, the X and Y of that trace's header, and the
#    file's sample there (segyio) within the byte quantisation. The Volumes and Fatias pages of
#    the project window must list the volume and the three slices as they are made, and show the
#    same lists after "Salvar", "Fechar" and "Abrir" of that project. The file's last inline,
#    crossline and sample hold its largest value: the inline slice's last crossline and last
#    sample must show that value's colour of the default table to their outermost pixels.
# 3. The rest of the README's "Using Tarn" guide on that project: "Atributo" (Envelope) of the
#    SEG-Y, its output joining the Arquivos page; a seed typed in on "Sementes" > "Nova";
#    "Rastrear" from the view's Horizontes popup with the tracker's limits as they come: the
#    horizon is listed on the Horizontes page, drawn in the view and saved with the project.
# 4. The guide's "A survey in several SEG-Y files": the same survey written by segyio as four
#    files of whole inlines, named out of their inlines' order, chosen at once in the "Criar de
#    arquivo" chooser (Ctrl+A, "Abrir"); the reading dialog opens with the positions confirmed
#    before and finds them plausible; the summary lists the parts in their inlines' order; "Sim"
#    writes the .msy beside them, and the project made of it has the single file's grid and corners.
#    Chosen again with that .msy among them: it is left out, "Sobrescrever?" is asked, and
#    "Cancela" at "Grid do projeto" removes the new project's folder.
# At each step the words the guide puts in double quotes for the user to see are looked for on the
# screen: a window's title through the X server (xdotool), a menu item, a button, a field's label,
# a frame's name or a message through the accessibility bus (at-spi2 on a session bus of the
# session's own, read by sessao_tarn.py), the title and name of a window that closes at once (a
# small file's process window, "Carregar volume <name>") through the bus's record of every window
# opened. That record may end before the window's buttons are read, so its "Pausa" and "Cancela"
# are left to the process window's own tests (tests/src/JanelaProcessoTest.cpp,
# CarregarVolumeTest.cpp), which hold such a window open. The names of the project window's pages ("Arquivos", "Sementes", ...) and
# of the view's browser nodes ("Volumes", "Fatias", "Horizontes"), which the program draws itself
# and hands to no one as text, are read off the picture where the session clicks them by OCR
# (tesseract). Not met on this session's path, so not looked for here: the reading dialog's
# "Linha unica", "Nenhuma das posicoes usuais" and the several files' refusals ("se sobrepoem",
# "nao e um arquivo SEG-Y", "os cantos do grid ficam desconhecidos"), which the dialog's and the
# reading's own tests meet (tests/src/JanelaArquivoSegYTest.cpp, LeituraSegYProgramaTest.cpp,
# LevantamentoEmPartesTest.cpp, CantosTracosMortosTest.cpp); "Cancela" of a process, the recovery
# copy's "Sim", and the loads of horizons, rays, wells and remote files.
# Pictures of each step go to the output folder, with the texts the screen held at a failure and
# the texts of every window opened (janelas_abertas.txt). Every wait is for a window, a menu, a
# text, a file or a picture, with a deadline of SESSAO_TARN_PRAZO seconds (60).
#   bench/sessao_tarn.sh [build/src/tarn] [output folder]
# Needs Xvfb, dbus-run-session, at-spi2 (at-spi2-core, gir1.2-atspi-2.0, python3-gi), xdotool,
# tesseract (with its English data), ImageMagick, python3 with segyio, numpy, scipy and PIL, and
# glifos_9x15 built beside the program (build/bench). Exits 1 when a step does not show what it
# should. A ctest test (sessao_tarn, label sessao).
# The conditions waited for are functions that only "ate" calls.
# shellcheck disable=SC2317
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tarn=$(realpath "${1:-$top/build/src/tarn}")
saida=$(realpath -m "${2:-$top/build/sessao_tarn}")
glifos=$(realpath -m "$(dirname "$tarn")/../bench/glifos_9x15")
auxiliar=(/usr/bin/python3 "$top/bench/sessao_tarn.py")
prazo=${SESSAO_TARN_PRAZO:-60}

# An X server of its own (-displayfd picks a free display without the races of probing for one)
# and a session bus of its own, on which GTK's accessibility bridge (at-spi2) tells what the
# program's widgets show: the words the guide quotes are read there.
if [ -z "${SESSAO_TARN_DENTRO:-}" ]; then
  [ -x "$glifos" ] || { echo "falta $glifos (cmake --build build --target glifos_9x15)"; exit 1; }
  tela=$(mktemp /tmp/sessao_tarn_tela.XXXXXX)
  Xvfb -displayfd 9 -screen 0 1600x1200x24 -nolisten tcp 9>"$tela" </dev/null >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; rm -f "$tela"' EXIT
  until [ -s "$tela" ]; do
    kill -0 "$xvfb" 2>/dev/null || { echo "o Xvfb não começou"; exit 1; }
    sleep 0.05
  done
  DISPLAY=":$(<"$tela")"
  export DISPLAY SESSAO_TARN_DENTRO=1
  unset NO_AT_BRIDGE AT_SPI_BUS_ADDRESS
  dbus-run-session -- "$0" "$tarn" "$saida"
  exit
fi

mkdir -p "$saida"
rm -f "$saida"/*.png
trabalho=$(mktemp -d /tmp/sessao_tarn.XXXXXX)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$trabalho"' EXIT
# A failure is said and the screen kept as it was; the list is a file, since checks made inside
# $(...) run in a subshell.
falha() {
  echo "$*" >>"$trabalho/falhas"
  local n
  n=$(wc -l <"$trabalho/falhas")
  echo "FALHOU: $* (tela em falha_$n.png)" >&2
  import -window root "$saida/falha_$n.png" || true
}
# A wait that ran out: the session cannot go on.
desiste() {
  falha "$*"
  exit 1
}

# The SEG-Y the session opens from a file, and the read-out's font as GL draws it.
segy="$trabalho/teste.sgy"
"${auxiliar[@]}" segy "$segy"
"$glifos" >"$trabalho/glifos.txt" || desiste "glifos_9x15 não desenhou a fonte"

(cd "$trabalho" && exec "$tarn" >"$saida/tarn.log" 2>&1) &
pid=$!
# The title of every window the program opens, as it opens: a process window of a small file
# closes before any picture of it could be taken.
"${auxiliar[@]}" escuta "$trabalho/abertas" 2>/dev/null &
escuta=$!
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; kill "$escuta" 2>/dev/null || true
cp "$trabalho/abertas" "$saida/janelas_abertas.txt" 2>/dev/null || true; rm -rf "$trabalho"' EXIT

# Runs the command until it succeeds; gives up after the deadline, saying what it waited for.
ate() {
  local oque=$1 fim=$((SECONDS + prazo))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$fim" ] || desiste "$oque"
    sleep 0.2
  done
}

# The words the guide quotes at a step, each the name of a widget the program shows or a line
# of a label's or a field's text, read on the accessibility bus (sessao_tarn.py ve). What is
# missing is said, with every text the screen held, and the session goes on.
vistas() { "${auxiliar[@]}" ve "$@" >"$trabalho/faltam" 2>&1; }
mostra() {
  local fim=$((SECONDS + prazo)) n
  until vistas "$@"; do
    if [ "$SECONDS" -ge "$fim" ]; then
      falha "a tela não mostra: $(paste -sd '|' "$trabalho/faltam")"
      n=$(wc -l <"$trabalho/falhas")
      /usr/bin/python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import sessao_tarn as s
print("\n".join(sorted(s.textos_na_tela())))' "$top/bench" >"$saida/falha_$n.txt" 2>&1 || true
      return 0
    fi
    sleep 0.2
  done
}
# A window that shows these words (its title, its labels, its buttons) was opened, however
# briefly.
abriu() {
  local p
  for p in "$@"; do ate "nenhuma janela aberta mostrou \"$p\"" jaMostrou "$p"; done
}
# The line is the word, or a label's "<name>: " and the word.
jaMostrou() {
  awk -v p="$1" '$0 == p || substr($0, length($0) - length(p) - 1) == ": " p { f = 1 } END { exit !f }' \
    "$trabalho/abertas"
}
# Clicks the widget named so in the window with that title, where the screen shows it (twice, to
# open a chooser's folder): aperta JANELA NOME [CLIQUES].
aperta() {
  local x y
  ate "\"$2\" não aparece em \"$1\"" "${auxiliar[@]}" onde "$1" "$2" >/dev/null
  read -r x y < <("${auxiliar[@]}" onde "$1" "$2")
  xdotool mousemove "$x" "$y" click --repeat "${3:-1}" --delay 80 1
}

visiveis() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
existe() { visiveis "$1" >/dev/null; }
# The visible window with the title, once there is one. It must lie wholly on the screen.
janela() {
  local w
  ate "a janela \"$1\" não apareceu" existe "$1"
  w=$(visiveis "$1" | head -1)
  naTela "$w" || falha "a janela \"$1\" sai da tela"
  echo "$w"
}
naTela() {
  # shellcheck disable=SC2034 # all that getwindowgeometry sets stays here
  local WIDTH HEIGHT X Y SCREEN WINDOW tela
  eval "$(xdotool getwindowgeometry --shell "$1")"
  read -r -a tela < <(xdotool getdisplaygeometry)
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "${tela[0]}" ] && [ $((Y + HEIGHT)) -le "${tela[1]}" ]
}
# A visible window with the title other than the given one (dialogs of one flow share titles).
outra() { visiveis "$1" | grep -qvx "$2"; }
janelaNova() {
  local w
  ate "nenhuma janela \"$1\" nova apareceu" outra "$1" "$2"
  w=$(visiveis "$1" | grep -vx "$2" | head -1)
  naTela "$w" || falha "a janela \"$1\" sai da tela"
  echo "$w"
}
fechou() { ! existe "$1"; }
fechada() { ate "a janela \"$1\" não fechou" fechou "$1"; }
# The window's width and height.
tamanho() {
  # shellcheck disable=SC2034 # all that getwindowgeometry sets stays here
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$WIDTH $HEIGHT"
}

foto() { import -window "$1" "$saida/$2.png"; }
# The mean level of the picture (0 black .. 1 white).
media() { convert "$saida/$1.png" -colorspace Gray -format '%[fx:mean]' info:; }
iguais() { [ "$(compare -metric AE "$saida/$1.png" "$saida/$2.png" null: 2>&1 || true)" = "0" ]; }
# The same, over a part of the pictures only.
iguaisEm() {
  [ "$(convert "$saida/$1.png" "$saida/$2.png" -crop "$3" +repage miff:- |
    compare -metric AE - null: 2>&1 || true)" = "0" ]
}
# The 3D canvas only (the buttons above it show where the pointer went).
CENA=600x600+60+80
mesmaCena() { iguaisEm "$1" "$2" "$CENA"; }
# The list of a page of the project window, and the number of rows of text it shows.
LISTA=360x400+97+38
linhasLista() { "${auxiliar[@]}" lista "$saida/$1.png" 97 38 360 400; }

# Pictures of the window until two in a row, half a second apart, are the same: the last is kept.
parada() {
  local fim=$((SECONDS + prazo))
  foto "$1" "$2"
  until sleep 0.5 && foto "$1" "$2.b" && iguais "$2" "$2.b"; do
    mv "$saida/$2.b.png" "$saida/$2.png"
    [ "$SECONDS" -lt "$fim" ] || desiste "a janela não parou de mudar ($2)"
  done
  rm -f "$saida/$2.b.png"
}
# Waits until the window differs from the picture ANTES (over the part given, or whole), then
# until it holds still: novaFoto JANELA ANTES NOME [PARTE].
difereDe() {
  foto "$1" "$3" || return 1
  if [ -n "${4:-}" ]; then iguaisEm "$2" "$3" "$4"; else iguais "$2" "$3"; fi && return 1
  return 0
}
novaFoto() {
  ate "a janela não mudou ($3)" difereDe "$@"
  parada "$1" "$3"
}
# The same for the view's scene.
cenaNova() { novaFoto "$vista" "$1" "$2" "$CENA"; }
# Waits until the project window's page list shows that many rows; its picture is kept.
listaCom() { foto "$projeto" "$2" && [ "$(linhasLista "$2")" = "$1" ]; }
# The program draws the names of the project window's pages and of the view's browser nodes
# itself, as no widget's text: the name where the session clicks is read off its picture by OCR.
naFoto() {
  "${auxiliar[@]}" le "$saida/$1.png" "$2" "$3" "$4" "$5" "$6" >"$trabalho/lido" ||
    falha "\"$6\" não aparece onde a sessão clica em $1 (lido: $(cat "$trabalho/lido"))"
}
# The pages by the height of their names on the left of the project window.
declare -A PAGINAS=([52]=Arquivos [70]=Volumes [91]=Horizontes [107]=Fatias [200]=Sementes)
pagina() {
  local n=$1 nome=$2
  shift 2
  xdotool mousemove --window "$projeto" "$@" click 1
  ate "a página não mostrou $n linhas ($nome)" listaCom "$n" "$nome"
  naFoto "$nome" 0 $(($2 - 10)) 90 20 "${PAGINAS[$2]}"
}

# Whether the button centred at (x, y) of the window shows a dark label (an inactive one is grey).
botaoAtivo() {
  local minimo
  foto "$1" "$4" || return 1
  minimo=$(convert "$saida/$4.png" -crop 50x14+$(($2 - 25))+$(($3 - 7)) +repage -colorspace Gray \
    -format '%[fx:minima]' info: 2>/dev/null) || return 1
  awk "BEGIN { exit !(${minimo:-1} < 0.25) }"
}
# A menu or popup menu opened near the pointer (within 60 pixels).
menuPerto() {
  # shellcheck disable=SC2034 # all that getwindowgeometry sets stays here
  local w WIDTH HEIGHT X Y SCREEN WINDOW px py
  eval "$(xdotool getmouselocation --shell)"
  px=$X py=$Y
  for w in $(xdotool search --onlyvisible --name '^tarn$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -gt 20 ] && [ "$HEIGHT" -gt 20 ] && [ $((X - px)) -le 60 ] && [ $((px - X)) -le 60 ] &&
      [ $((Y - py)) -le 60 ] && [ $((py - Y)) -le 60 ] && return 0
  done
  return 1
}
# Clicks with the button at (x, y) of the window and picks the menu's item n with the keys.
# The words after n are those the menu must show (its item's name).
escolhe() {
  local w=$1 x=$2 y=$3 b=$4 n=$5
  shift 5
  xdotool mousemove --window "$w" "$x" "$y" click "$b"
  ate "o menu não abriu" menuPerto
  [ $# -eq 0 ] || mostra "$@"
  for _ in $(seq 1 "$n"); do xdotool key Down; done
  xdotool key Return
}
# An item of the project window's "Projeto" menu, by its position (1 "Novo", 2 "Criar de
# arquivo" ... 5 "Salvar", 6 "Fechar").
menu() { escolhe "$projeto" 27 12 1 "$@"; }
# The first (only) item of the popup of the view's object browser's node at (x, y).
# The browser's nodes by their height in the view, as the session has them when it clicks.
declare -A NOS=([102]=Volumes [139]=Horizontes [174]=Fatias)
popup() {
  foto "$vista" "no_$2"
  naFoto "no_$2" 700 $(($2 - 9)) 200 18 "${NOS[$2]}"
  escolhe "$vista" "$1" "$2" 3 1 "${@:3}"
}

# Types the text into the window's field at (x, y), over what it held. The keys go to the window
# that has the focus, and without a window manager the program gives it to another window.
digita() {
  timeout "$prazo" xdotool windowfocus --sync "$1" || desiste "o foco não foi para a janela $1"
  xdotool mousemove --window "$1" "$2" "$3" click 1
  xdotool key ctrl+a
  xdotool type --delay 20 "$4"
}
# Types the values into the form's fields, one after the other from the first.
formulario() {
  local w
  w=$(janela "$1")
  shift
  timeout "$prazo" xdotool windowfocus --sync "$w" || desiste "o foco não foi para o formulário"
  xdotool mousemove --window "$w" 100 10
  for v in "$@"; do
    xdotool key ctrl+a
    xdotool type --delay 20 "$v"
    xdotool key Tab
  done
}
# The file chooser's row n (1, 2, ...) shows a name; the picture is kept.
linhaSeletor() {
  foto "$1" "$2" && [ "$("${auxiliar[@]}" lista "$saida/$2.png" 200 $((74 + 23 * ($3 - 1))) 400 18)" -ge 1 ]
}
# The chooser's path bar shows another folder than in the picture, and a first row in it.
outraPasta() { foto "$1" "$3" && ! iguaisEm "$2" "$3" 700x44+180+0 && linhaSeletor "$1" "$3" 1; }
abreLinha1() { xdotool mousemove --window "$1" 300 87 click --repeat 2 --delay 80 1; }
# "Abrir" in the chooser that opens in the program's folder: the first row (the project's
# folder), then the first row inside it (its only project file).
abreProjeto() {
  local seletor
  seletor=$(janela "Abrir projeto")
  ate "o seletor não mostrou a pasta do programa" linhaSeletor "$seletor" "$1" 1
  abreLinha1 "$seletor"
  ate "o seletor não entrou na pasta do projeto" outraPasta "$seletor" "$1" "$2"
  abreLinha1 "$seletor"
  fechada "Abrir projeto"
}

projeto=$(janela "Tarn - Visualizacao para Controle de Qualidade")
vista=$(janela "Janela de Visualizacao")
mostra Projeto Janelas
# Side by side, so that neither hides the other (there is no window manager).
xdotool windowmove "$projeto" 0 0
xdotool windowmove "$vista" 600 0
parada "$projeto" projeto_vazio
parada "$vista" vista_vazia

# ---- 1. A project typed in, saved, closed and opened again ---------------------------------

# Novo: name and folder, the grid, the corners.
menu 1
novo=$(janela "Novo Projeto")
digita "$novo" 200 30 "sessao"
digita "$novo" 190 60 "$trabalho"
xdotool mousemove --window "$novo" 146 126 click 1
formulario "Grid do projeto" 1 200 1 1 200 1 0 1996 4
foto "$(janela "Grid do projeto")" formulario_grid
xdotool key Return
fechada "Grid do projeto"
formulario "Posicionamento do Grid" 0 0 4000 0 0 4000 4000 4000
foto "$(janela "Posicionamento do Grid")" formulario_cantos
xdotool key Return
fechada "Posicionamento do Grid"
ate "\"Novo\" não gravou sessao.pcq" test -f "$trabalho/sessao/sessao.pcq"
cenaNova vista_vazia vista_nova
novaFoto "$projeto" projeto_vazio projeto_novo
grep -q '^inline_final = 200$' "$trabalho/sessao/sessao.grid" || falha "o grid gravado não tem 200 inlines"
grep -q '^tempo_final = 1996.000$' "$trabalho/sessao/sessao.grid" || falha "o grid gravado não tem 500 tempos"
awk "BEGIN { exit !($(media vista_nova) > $(media vista_vazia)) }" || falha "o contorno não aparece na vista"

# Salvar, Fechar ("Ok"), then the empty view again.
menu 5
menu 6
alarme=$(janela "Projeto")
xdotool mousemove --window "$alarme" 72 65 click 1
fechada "Projeto"
cenaNova vista_nova vista_fechada
novaFoto "$projeto" projeto_novo projeto_fechado
mesmaCena vista_fechada vista_vazia || falha "\"Fechar\" deixou algo na vista"

# Abrir: the chooser opens in the program's folder, which holds only the project's folder, which
# holds only the project file: the first row twice.
menu 4
abreProjeto seletor_pasta seletor_projeto
cenaNova vista_fechada vista_aberta
novaFoto "$projeto" projeto_fechado projeto_aberto
iguais projeto_aberto projeto_novo || falha "o resumo aberto difere do criado"
mesmaCena vista_aberta vista_nova || falha "o contorno aberto difere do criado"

# CPU over 10 s with the project open and nothing to do (both windows hold still).
parada "$vista" vista_quieta
parada "$projeto" projeto_quieto
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
c0=$(cpu)
t0=$(date +%s.%N)
sleep 10
c1=$(cpu)
t1=$(date +%s.%N)
percentual=$(awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" \
  'BEGIN { printf "%.2f", 100 * (c1 - c0) / hz / (t1 - t0) }')
echo "cpu_percent_ocioso_200x200x500=$percentual"

# ---- 2. A project from a SEG-Y: its volume, three slices and a value picked on each --------

# The chooser opens in the program's folder: the folder "sessao", then the SEG-Y, the last row.
menu 2 Projeto "Criar de arquivo"
seletor=$(janela "Criar projeto a partir de arquivo")
ate "o seletor não mostrou o SEG-Y" linhaSeletor "$seletor" seletor_segy 2
xdotool mousemove --window "$seletor" 300 87 click 1
xdotool key End Return
# The reading dialog: inline and crossline where this file keeps them, over the defaults.
dialogo=$(janela "Parâmetros de Leitura de Arquivo SEGY")
# As it opens (193/197): its frame names the geometry implausible and proposes 189/193.
foto "$dialogo" dialogo_segy_padrao
mostra "Bytes do cabeçalho do traço" INLINE: CROSSLINE: Arquivo Aplicar Ok \
  "Geometria implausivel com inline no byte ... e crossline no byte ..." \
  "Posicoes propostas: inline no byte ... e crossline no byte ..."
digita "$dialogo" 128 42 189
digita "$dialogo" 128 72 193
# "Aplicar" reads the file again with them: the frame no longer calls the geometry implausible.
aperta "Parâmetros de Leitura de Arquivo SEGY" Aplicar
plausivel() { ! vistas "Geometria implausivel com inline no byte ... e crossline no byte ..."; }
ate "\"Aplicar\" não leu de novo" plausivel
foto "$dialogo" dialogo_segy_189_193
# "Ok", at the bottom left: the frame above it grows with what it has to say about the file.
read -r l a < <(tamanho "$dialogo")
xdotool mousemove --window "$dialogo" 50 $((a - 16)) click 1
# The project open ("sessao") is closed first.
alarme=$(janela "Projeto")
xdotool mousemove --window "$alarme" 72 65 click 1
novo=$(janela "Novo Projeto")
mostra "Eixo Mais Rápido" Tempo Profundidade Ok
digita "$novo" 200 30 "segy"
digita "$novo" 190 60 "$trabalho"
xdotool mousemove --window "$novo" 146 126 click 1
# The grid and the corners as the file gives them.
for f in "Grid do projeto" "Posicionamento do Grid"; do
  w=$(janela "$f")
  timeout "$prazo" xdotool windowfocus --sync "$w" || desiste "o foco não foi para \"$f\""
  mostra Confirma Cancela
  foto "$w" "segy_$(echo "$f" | tr ' ' _)"
  xdotool key Return
  fechada "$f"
done
ate "\"Criar de arquivo\" não gravou segy.pcq" test -f "$trabalho/segy/segy.pcq"
esperado="inline_inicial = 101|inline_final = 140|inline_incremento = 1|crossline_inicial = 201|\
crossline_final = 230|crossline_incremento = 1|tempo_inicial = 0.000|tempo_final = 396.000|\
tempo_incremento = 4.000|P1 = ( 500000.000000 , 7000000.000000 )|\
P4 = ( 500725.000000 , 7000975.000000 )"
IFS='|' read -r -a linhasGrid <<<"$esperado"
for l in "${linhasGrid[@]}"; do
  grep -qxF "$l" "$trabalho/segy/segy.grid" || falha "segy.grid não tem \"$l\""
done

# Quantizar: the file on the Arquivos page, the range the program found, the output's name.
pagina 1 pagina_arquivos 40 52
mostra Quantizar Atributo
xdotool mousemove --window "$projeto" 200 44 click 1
xdotool mousemove --window "$projeto" 524 183 click 1
quantizacao=$(janela "Quantizacao")
read -r l a < <(tamanho "$quantizacao")
mostra "Menor Valor" "Maior Valor" Simetrico "Limiar Superior" "Limiar Inferior" Aplicar Ok
# Data of both signs: it opens symmetric.
"${auxiliar[@]}" marcado Quantizacao Simetrico || falha "\"Simetrico\" não abriu marcado"
foto "$quantizacao" quantizacao
xdotool mousemove --window "$quantizacao" $((l - 94)) $((a - 73)) click 1
seletor=$(janela "Salvar arquivo quantizado")
read -r l a < <(tamanho "$seletor")
digita "$seletor" 500 25 quantizado.sgy
# "Salvar" is given its dark label once the chooser has taken the name.
ate "\"Salvar\" não se ativou" botaoAtivo "$seletor" $((l - 56)) $((a - 25)) seletor_quantizado
xdotool mousemove --window "$seletor" $((l - 56)) $((a - 25)) click 1
fechada "Salvar arquivo quantizado"
# The quantised file joins the project once written.
ate "o arquivo quantizado não entrou no projeto" listaCom 2 pagina_arquivos_quantizado

# Carregar, from the popup of the browser's "Volumes": the quantised file, its whole grid, a name.
popup 754 102 Carregar
escolha=$(janela "Arquivo")
read -r l a < <(tamanho "$escolha")
xdotool mousemove --window "$escolha" $((l - 134)) $((a - 24)) click 1
subgrid=$(janela "Definicao do Grid do Volume")
mostra Confirma
read -r l a < <(tamanho "$subgrid")
xdotool mousemove --window "$subgrid" 120 $((a - 41)) click 1
nome=$(janela "Volume")
digita "$nome" 200 33 sismica
xdotool key Return
fechada "Volume"
abriu Processo "Carregar volume sismica"
pagina 1 pagina_volumes 40 70

# The time axis 0.1 of the lines', so that the box is nearly a cube.
parada "$vista" vista_volume
escolhe "$vista" 138 11 1 4 Opções "Fatores de Escala..."
escala=$(janela "Fatores de Escala")
digita "$escala" 130 91 0.1
xdotool key Return
fechada "Fatores de Escala"
cenaNova vista_volume vista_escala
mostra "Consulta de Valor"
# "Janelas" > "Visualizacao" in the project window's menu bar shows the view again (open here).
aperta "Tarn - Visualizacao para Controle de Qualidade" Janelas
ate "o menu \"Janelas\" não abriu" menuPerto
mostra Visualizacao
xdotool key Escape
xdotool mousemove --window "$vista" 18 113 click 1 # "Consulta de Valor"

# "Criar" from the popup of the browser's "Fatias": the volume, the orientation's button at x,
# the position.
criaFatia() {
  local lista alarme posicao l a
  popup 748 174 Criar
  lista=$(janela "Fatia")
  mostra Confirma
  read -r l a < <(tamanho "$lista")
  xdotool mousemove --window "$lista" $((l - 134)) $((a - 24)) click 1
  alarme=$(janelaNova "Fatia" "$lista")
  mostra Inline Crossline Tempo
  xdotool mousemove --window "$alarme" "$1" 64 click 1
  posicao=$(janelaNova "Fatia" "$alarme")
  digita "$posicao" 220 33 "$2"
  xdotool key Return
  fechada "Fatia"
}
semLeitura() { foto "$vista" "$1" && ! "${auxiliar[@]}" linhas "$saida/$1.png" "$trabalho/glifos.txt" >/dev/null; }
comLeitura() { foto "$vista" "$1" && "${auxiliar[@]}" linhas "$saida/$1.png" "$trabalho/glifos.txt" >/dev/null; }
# A slice made, then picked where it shows best: the point it changed farthest from what it did
# not. The read-out checked against the file.
consulta() {
  local nome=$1 eixo=$2 botao=$3 posicao=$4 x y
  # The last read-out leaves the scene with a click on its empty background.
  xdotool mousemove --window "$vista" 660 690 click 1
  ate "a leitura anterior ficou na vista" semLeitura "sem_leitura_$nome"
  parada "$vista" "antes_$nome"
  criaFatia "$botao" "$posicao"
  cenaNova "antes_$nome" "fatia_$nome"
  read -r x y < <("${auxiliar[@]}" ponto "$saida/antes_$nome.png" "$saida/fatia_$nome.png" 60 80 600 600)
  xdotool mousemove --window "$vista" "$x" "$y" click 1
  ate "a leitura não apareceu na fatia $nome" comLeitura "consulta_$nome"
  echo "consulta na fatia $nome ($x, $y):"
  "${auxiliar[@]}" consulta "$saida/consulta_$nome.png" "$trabalho/glifos.txt" "$segy" "$eixo" "$posicao" ||
    falha "a consulta na fatia $nome não confere com o arquivo"
}
consulta inline inline 62 120
# The inline slice's last crossline and last sample hold the file's largest value: the slice's
# outermost pixels on those sides have that value's colour, no fringe of another.
echo "bordas da fatia inline:"
"${auxiliar[@]}" bordas "$saida/antes_inline.png" "$saida/fatia_inline.png" 60 80 600 600 ||
  falha "a última crossline ou a última amostra da fatia inline não tem a cor das suas amostras"
consulta crossline crossline 147 215
consulta tempo tempo 232 200
pagina 3 pagina_fatias 40 107
pagina 1 pagina_volumes_final 40 70
iguaisEm pagina_volumes pagina_volumes_final "$LISTA" || falha "a página Volumes mudou com as fatias"

# Salvar, Fechar, Abrir: the pages show what they showed.
menu 5
ate "\"Salvar\" não gravou as fatias" grep -qx "Numero_de_fatias = 3" "$trabalho/segy/segy.pcq"
grep -qx "Numero_de_volumes = 1" "$trabalho/segy/segy.pcq" || falha "o projeto salvo não tem o volume"
menu 6
alarme=$(janela "Projeto")
xdotool mousemove --window "$alarme" 72 65 click 1
fechada "Projeto"
pagina 0 pagina_fatias_fechado 40 107
# The program's folder holds the folders "segy" and "sessao": "segy" is the first row.
menu 4 Abrir
abreProjeto seletor_segy_pasta seletor_segy_projeto
abriu "Abrir projeto segy"
pagina 3 pagina_fatias_aberto 40 107
pagina 1 pagina_volumes_aberto 40 70
iguaisEm pagina_fatias pagina_fatias_aberto "$LISTA" || falha "a página Fatias difere da do projeto aberto"
iguaisEm pagina_volumes pagina_volumes_aberto "$LISTA" || falha "a página Volumes difere da do projeto aberto"

# ---- 3. The rest of the README's guide: an attribute, a seed and a tracked horizon ----------

# "Atributo" on the Arquivos page: the SEG-Y (the first row), "Envelope" in the list, the output
# named in the chooser; the new file joins the page.
pagina 2 pagina_arquivos_aberto 40 52
xdotool mousemove --window "$projeto" 200 44 click 1
xdotool mousemove --window "$projeto" 524 156 click 1
lista=$(janela "Atributo")
mostra Envelope Confirma
xdotool mousemove --window "$lista" 60 73 click 1 # "Envelope", the fourth row
foto "$lista" atributo_envelope
read -r l a < <(tamanho "$lista")
xdotool mousemove --window "$lista" $((l - 134)) $((a - 24)) click 1 # "Confirma"
seletor=$(janela "Selecionar arquivo de atributo")
read -r l a < <(tamanho "$seletor")
digita "$seletor" 500 25 envelope.sgy
ate "\"Salvar\" não se ativou" botaoAtivo "$seletor" $((l - 56)) $((a - 25)) seletor_atributo
xdotool mousemove --window "$seletor" $((l - 56)) $((a - 25)) click 1
fechada "Selecionar arquivo de atributo"
ate "o envelope não entrou no projeto" listaCom 3 pagina_arquivos_envelope
ate "o envelope não foi gravado" test -s "$trabalho/envelope.sgy"

# A seed on the first reflector (80 ms + 2 ms an inline + 1 ms a crossline from inline 101 and
# crossline 201, a peak): "Sementes" > "Nova", its inline, crossline and time typed in.
pagina 0 pagina_sementes 40 200
mostra Nova
xdotool mousemove --window "$projeto" 518 47 click 1 # "Nova"
formulario "Semente" 120 215 132
mostra Confirma Tempo
foto "$(janela "Semente")" semente
xdotool key Return
fechada "Semente"
ate "a semente não entrou na lista" listaCom 1 pagina_sementes_nova

# "Rastrear" from the popup of the browser's "Horizontes": the volume, the seed marked, the
# tracker's limits as they come (a trace window of 3, a search of 1, codes 127 to 255: peaks).
parada "$vista" vista_antes_horizonte
popup 760 139 Rastrear
escolha=$(janela "Volume")
mostra sismica Confirma
read -r l a < <(tamanho "$escolha")
xdotool mousemove --window "$escolha" $((l - 134)) $((a - 24)) click 1
sementes=$(janela "Sementes")
mostra Confirma
read -r l a < <(tamanho "$sementes")
xdotool mousemove --window "$sementes" 70 20 click 1
foto "$sementes" rastrear_sementes
xdotool mousemove --window "$sementes" $((l - 134)) $((a - 24)) click 1
parametros=$(janela "Parâmetros do rastreamento")
mostra "Janela do traco" "Janela de busca" "Menor valor" "Maior valor" 3 1 127 255 Confirma
foto "$parametros" rastrear_parametros
timeout "$prazo" xdotool windowfocus --sync "$parametros" || desiste "o foco não foi para os parâmetros"
xdotool key Return
fechada "Parâmetros do rastreamento"
# The horizon in the project (its page lists it) and in the view.
pagina 1 pagina_horizontes 40 91
cenaNova vista_antes_horizonte vista_horizonte
menu 5 Salvar
ate "\"Salvar\" não gravou o horizonte" grep -qx "Numero_de_horizontes = 1" "$trabalho/segy/segy.pcq"

# ---- 4. A survey in several SEG-Y files, chosen at once -------------------------------------

# The same survey as four files of ten inlines, named out of their inlines' order, in a folder of
# their own: "Criar de arquivo", the folder "levantamento" opened in the chooser (a double click on its
# name), every file chosen (Ctrl+A in the list) and "Abrir".
"${auxiliar[@]}" partes "$(mkdir -p "$trabalho/levantamento" && echo "$trabalho/levantamento")"
menu 2 "Criar de arquivo"
seletor=$(janela "Criar projeto a partir de arquivo")
aperta "Criar projeto a partir de arquivo" levantamento 2
ate "o seletor não mostrou as quatro partes" linhaSeletor "$seletor" seletor_partes 4
xdotool mousemove --window "$seletor" 300 87 click 1
xdotool key ctrl+a
foto "$seletor" seletor_partes_escolhidas
aperta "Criar projeto a partir de arquivo" Abrir
# The reading dialog opens with the positions confirmed for the last file (189/193), which make
# the parts, read in their inlines' order, a regular grid.
dialogo=$(janela "Parâmetros de Leitura de Arquivo SEGY")
mostra 189 193 Ok
ate "as partes foram julgadas implausíveis" plausivel
foto "$dialogo" dialogo_partes
aperta "Parâmetros de Leitura de Arquivo SEGY" Ok
# The parts listed in their inlines' order and the survey they make; "Sim" writes the description.
resumo=$(janela "Levantamento em partes")
mostra Sim "4 arquivos, em ordem de inline:" \
  "1. levantamento_b.sgy: inlines 101 a 110, crosslines 201 a 230, 300 tracos" \
  "2. levantamento_d.sgy: inlines 111 a 120, crosslines 201 a 230, 300 tracos" \
  "3. levantamento_a.sgy: inlines 121 a 130, crosslines 201 a 230, 300 tracos" \
  "4. levantamento_c.sgy: inlines 131 a 140, crosslines 201 a 230, 300 tracos"
foto "$resumo" partes_resumo
aperta "Levantamento em partes" Sim
# The project open ("segy") is closed first; then the new project, from the description.
alarme=$(janela "Projeto")
xdotool mousemove --window "$alarme" 72 65 click 1
novo=$(janela "Novo Projeto")
digita "$novo" 200 30 "partes"
digita "$novo" 190 60 "$trabalho"
xdotool mousemove --window "$novo" 146 126 click 1
for f in "Grid do projeto" "Posicionamento do Grid"; do
  w=$(janela "$f")
  timeout "$prazo" xdotool windowfocus --sync "$w" || desiste "o foco não foi para \"$f\""
  foto "$w" "partes_$(echo "$f" | tr ' ' _)"
  xdotool key Return
  fechada "$f"
done
ate "\"Criar de arquivo\" das partes não gravou partes.pcq" test -f "$trabalho/partes/partes.pcq"
descricoes=("$trabalho"/levantamento/*.msy)
[ -f "${descricoes[0]}" ] || falha "nenhuma descrição .msy foi gravada ao lado das partes"
# The same survey as the single file: its grid and its corners.
for l in "${linhasGrid[@]}"; do
  grep -qxF "$l" "$trabalho/partes/partes.grid" || falha "partes.grid não tem \"$l\""
done

# The same choice again: Ctrl+A now also takes the description just written, which is left out;
# the parts make the same summary, and "Sobrescrever?" is asked before the description is
# written again. "Cancela" at "Grid do projeto" gives the project up and removes its folder.
menu 2 "Criar de arquivo"
seletor=$(janela "Criar projeto a partir de arquivo")
aperta "Criar projeto a partir de arquivo" levantamento 2
ate "o seletor não mostrou as partes e a descrição" linhaSeletor "$seletor" seletor_partes_de_novo 5
xdotool mousemove --window "$seletor" 300 87 click 1
xdotool key ctrl+a
aperta "Criar projeto a partir de arquivo" Abrir
dialogo=$(janela "Parâmetros de Leitura de Arquivo SEGY")
ate "as partes foram julgadas implausíveis na segunda vez" plausivel
aperta "Parâmetros de Leitura de Arquivo SEGY" Ok
resumo=$(janela "Levantamento em partes")
mostra "4 arquivos, em ordem de inline:"
aperta "Levantamento em partes" Sim
sobrescrita=$(janela "Arquivo")
mostra "Sobrescrever?" Sim
foto "$sobrescrita" partes_sobrescrever
aperta "Arquivo" Sim
alarme=$(janela "Projeto")
xdotool mousemove --window "$alarme" 72 65 click 1
novo=$(janela "Novo Projeto")
digita "$novo" 200 30 "desistido"
digita "$novo" 190 60 "$trabalho"
xdotool mousemove --window "$novo" 146 126 click 1
janela "Grid do projeto" >/dev/null
aperta "Grid do projeto" Cancela
fechada "Grid do projeto"
ate "\"Cancela\" deixou a pasta do projeto" test ! -e "$trabalho/desistido"

echo "figuras em $saida"
[ -s "$trabalho/falhas" ] && exit 1
echo "sessao: ok"
