#!/usr/bin/python3
"""The parts of bench/sessao_tarn.sh that read files and pictures.

  sessao_tarn.py segy ARQUIVO
      writes the session's SEG-Y: 40 inlines (101-140) x 30 crosslines (201-230) x 100 samples
      of 4 ms, IBM floats, inline and crossline at bytes 189 and 193, the trace's X and Y at 181
      and 185: three dipping reflectors and uniform noise, so that neighbouring samples differ;
      the last inline, the last crossline and the last sample hold the file's largest value
      (MARCA), which the colour table's last code shows.
  sessao_tarn.py partes PASTA
      writes the same survey into the folder as four SEG-Y files of ten whole inlines each,
      levantamento_a.sgy (inlines 121-130), _b (101-110), _c (131-140) and _d (111-120): the
      names' order is not the inlines'.
  sessao_tarn.py ponto ANTES.png DEPOIS.png X Y L A
      the point, inside the rectangle X,Y,L,A of the pictures, that changed and lies farthest
      from every point that did not: where a new object shows best. Prints "x y".
  sessao_tarn.py bordas ANTES.png DEPOIS.png X Y L A
      the inline slice that appeared inside the rectangle X,Y,L,A (the pixels that changed), as
      the session's camera shows it: its last crossline at its left and its last sample at its
      bottom. The outermost pixels along those two sides must have the colour the project's
      default table ("Lut1D_Padrao": blue at code 0, white at 127, red at 255) gives the file's
      largest value. Exits 1 when they do not.
  sessao_tarn.py lista FOTO.png X Y L A
      the number of rows of text that a list shows inside the rectangle X,Y,L,A.
  sessao_tarn.py linhas FOTO.png GLIFOS
      prints the lines of the view's value read-out read off the picture with the glyphs that
      glifos_9x15 printed; exits 1 when the picture shows no whole read-out.
  sessao_tarn.py consulta FOTO.png GLIFOS ARQUIVO EIXO POSICAO
      reads the read-out and checks it against the SEG-Y read with segyio: the picked slice's
      own line (EIXO inline, crossline or tempo, at POSICAO), the others on a node, the trace's
      X and Y from its header, and the value within the program's byte quantisation of the
      file's range. Prints what it read and exits 1 on any difference.
  sessao_tarn.py ve PALAVRA...
      whether the program ("tarn" on the accessibility bus, at-spi2) shows each word: the name of
      a widget on the screen (a button, a menu item, a page's frame, a window) or a line of the
      text a label or a field on the screen holds; a word's "..." stands for any text. Prints
      the words it does not see and exits 1 when there is one.
  sessao_tarn.py onde JANELA NOME
      the centre, on the screen, of the widget named NOME that the program shows in its window
      titled JANELA (a button found by its label). Prints "x y"; exits 1 when there is none.
  sessao_tarn.py marcado JANELA NOME
      exits 0 when the check box named NOME in the window titled JANELA is checked.
  sessao_tarn.py le FOTO.png X Y L A PALAVRA
      whether the rectangle X,Y,L,A of the picture shows the word, read by OCR (tesseract, on
      the rectangle enlarged four times): for the words the program draws itself and hands to no
      one as text (the project window's page names, the view's browser nodes). Prints what it
      read; exits 1 when the word is not among it.
  sessao_tarn.py escuta ARQUIVO
      writes to the file, a line each, the title and the texts (as "ve" reads them) of every
      window the program opens, as it opens (the accessibility bus's window:create), until it is
      ended: a window that closes before a picture could be taken of it (a short run's process
      window) is still told. So is every new name a widget takes (a label filled after its
      window opened).
"""
import re
import sys
from types import SimpleNamespace

import numpy as np

INLINES = np.arange(101, 141)
CROSSLINES = np.arange(201, 231)
AMOSTRAS, INTERVALO = 100, 4000  # microseconds
X0, Y0, PASSO = 500000, 7000000, 25
MARCA = 3.0


def volume():
    """The samples of the session's survey, (inline, crossline, time), and their times (ms)."""
    tempos = np.arange(AMOSTRAS) * INTERVALO / 1000.0
    i, x = np.meshgrid(INLINES - INLINES[0], CROSSLINES - CROSSLINES[0], indexing="ij")
    dados = np.zeros((len(INLINES), len(CROSSLINES), AMOSTRAS))

    def ricker(t, f=25.0):
        a = (np.pi * f * t / 1000.0) ** 2
        return (1 - 2 * a) * np.exp(-a)

    # Reflector time (ms) = t0 + dip per inline * i + dip per crossline * x.
    for t0, di, dx, r in ((80, 2.0, 1.0, 1.0), (200, 1.5, -2.5, -0.8), (300, -1.0, 2.0, 0.6)):
        tk = t0 + di * i + dx * x
        dados += r * ricker(tempos[None, None, :] - tk[:, :, None])
    dados += np.random.default_rng(58).uniform(-0.5, 0.5, dados.shape)
    dados[-1, :, :] = dados[:, -1, :] = dados[:, :, -1] = MARCA
    return dados, tempos


def escreve_segy(caminho, primeira=0, ultima=len(INLINES) - 1):
    """The survey's inlines from the index primeira to ultima (all, by default) as a SEG-Y file."""
    import segyio

    dados, tempos = volume()
    # The file's layout as segyio takes it: inline-sorted, IBM floats.
    layout = SimpleNamespace(format=1, endian="big", sorting=2, iline=189, xline=193, samples=tempos,
                             ilines=INLINES[primeira:ultima + 1], xlines=CROSSLINES, offsets=[1])
    with segyio.create(caminho, layout) as f:
        n = 0
        for a, il in enumerate(INLINES):
            if not primeira <= a <= ultima:
                continue
            for b, xl in enumerate(CROSSLINES):
                f.header[n] = {
                    segyio.su.iline: int(il), segyio.su.xline: int(xl),
                    segyio.su.cdpx: X0 + PASSO * b, segyio.su.cdpy: Y0 + PASSO * a,
                    segyio.su.scalco: 1, segyio.su.ns: AMOSTRAS, segyio.su.dt: INTERVALO,
                }
                f.trace[n] = dados[a, b].astype(np.float32)
                n += 1
        f.bin.update(hdt=INTERVALO, hns=AMOSTRAS, format=1)


# The survey in four parts of ten inlines, named out of their inlines' order.
PARTES = (("levantamento_a.sgy", 20, 29), ("levantamento_b.sgy", 0, 9), ("levantamento_c.sgy", 30, 39),
          ("levantamento_d.sgy", 10, 19))


def escreve_partes(pasta):
    import os

    for nome, primeira, ultima in PARTES:
        escreve_segy(os.path.join(pasta, nome), primeira, ultima)


def imagem(caminho):
    from PIL import Image

    return np.asarray(Image.open(caminho).convert("RGB")).astype(np.int16)


def ponto(antes, depois, x, y, largura, altura):
    from scipy import ndimage

    a = imagem(antes)[y:y + altura, x:x + largura]
    d = imagem(depois)[y:y + altura, x:x + largura]
    mudou = np.any(a != d, axis=2)
    if not mudou.any():
        raise SystemExit("nada mudou")
    # The rectangle's border counts as unchanged: the point stays inside the picture.
    mudou[0, :] = mudou[-1, :] = mudou[:, 0] = mudou[:, -1] = False
    distancia = ndimage.distance_transform_edt(mudou)
    r, c = np.unravel_index(np.argmax(distancia), distancia.shape)
    return x + c, y + r


def cor_da_tabela(codigo):
    """The colour of the code in the project's default table: blue, white, red at 0, 127, 255."""
    marcas = ((0, (0, 0, 255)), (127, (255, 255, 255)), (255, (255, 0, 0)))
    for (c0, k0), (c1, k1) in zip(marcas, marcas[1:]):
        if c0 <= codigo <= c1:
            f = (codigo - c0) / (c1 - c0)
            return np.array([a + f * (b - a) for a, b in zip(k0, k1)])
    raise ValueError(codigo)


def bordas(antes, depois, x, y, largura, altura):
    a = imagem(antes)[y:y + altura, x:x + largura]
    d = imagem(depois)[y:y + altura, x:x + largura]
    # The slice: every pixel that changed (the box's edges in front of it cross it unchanged).
    fatia = np.any(a != d, axis=2)
    if not fatia.any():
        print("a fatia não aparece")
        return 1
    # The file's largest value takes one of the last codes, whatever the quantiser rounds.
    esperadas = [cor_da_tabela(c) for c in (254, 255)]

    def da_marca(px):
        return any(np.all(np.abs(px - e) <= 6) for e in esperadas)

    linhas = np.nonzero(fatia.any(axis=1))[0]
    colunas = np.nonzero(fatia.any(axis=0))[0]
    esquerda = [d[r, np.nonzero(fatia[r])[0][0]] for r in linhas]
    baixo = [d[np.nonzero(fatia[:, c])[0][-1], c] for c in colunas]
    falhas = 0
    for lado, pixels in (("última crossline (esquerda)", esquerda), ("última amostra (baixo)", baixo)):
        certos = sum(da_marca(p) for p in pixels)
        outras = {}
        for p in pixels:
            if not da_marca(p):
                outras[tuple(int(v) for v in p)] = outras.get(tuple(int(v) for v in p), 0) + 1
        comuns = sorted(outras.items(), key=lambda kv: -kv[1])[:3]
        print("%s: %d de %d pixels na cor da marca %s; outras cores: %s"
              % (lado, certos, len(pixels), tuple(int(v) for v in esperadas[-1]), comuns))
        # The far corner of the other side (the first crossline's edge) shows in a few columns.
        if certos < 0.9 * len(pixels):
            falhas += 1
    return 1 if falhas else 0


def linhas_da_lista(foto, x, y, largura, altura):
    """The rows of text a list shows in the rectangle: runs of pixel rows that hold anything
    but the list's background (its commonest colour), where a gap of fewer than 4 pixel rows
    (an i's dot, an underscore) stays inside one row of text."""
    rgb = imagem(foto)[y:y + altura, x:x + largura]
    cores, contagem = np.unique(rgb.reshape(-1, 3), axis=0, return_counts=True)
    fundo = cores[np.argmax(contagem)]
    ocupadas = np.flatnonzero(np.any(np.any(rgb != fundo, axis=2), axis=1))
    if len(ocupadas) == 0:
        return 0
    return int(1 + np.sum(np.diff(ocupadas) > 4))


# --- The read-out --------------------------------------------------------------------------
# Its text is the bitmap font drawn in the line colour of either background, over a
# translucent box: a pixel of the text has exactly that colour.
CORES_TEXTO = ((255, 0, 255), (255, 0, 0))
PREFIXOS = ("UTM (x,y): (", "Inline: ", "Crossline: ", "Tempo: ", "Valor: ", "Valor (Byte): ")
AVANCO = 9


def glifos(caminho):
    """Each character's lit pixels, trimmed to the box that holds every glyph, and the raster
    position's place in that box."""
    texto = open(caminho).read().split("\n")
    brutos, k = {}, 0
    largura = altura = 0
    while k < len(texto) and texto[k].strip():
        codigo = int(texto[k])
        linhas = []
        k += 1
        while k < len(texto) and texto[k] and texto[k][0] in ".#":
            linhas.append([c == "#" for c in texto[k]])
            k += 1
        brutos[chr(codigo)] = np.array(linhas, dtype=bool)
        altura, largura = brutos[chr(codigo)].shape
    if "0" not in brutos:
        raise SystemExit("arquivo de glifos sem dígitos: %s" % caminho)
    # The glyph program's raster position: column 3, row 6 above the cell's bottom.
    origem_linha, origem_coluna = altura - 1 - 6, 3
    tudo = np.any(np.stack(list(brutos.values())), axis=0)
    linhas_ = np.flatnonzero(tudo.any(axis=1))
    colunas = np.flatnonzero(tudo.any(axis=0))
    r0, r1, c0, c1 = linhas_[0], linhas_[-1] + 1, colunas[0], colunas[-1] + 1
    if c1 - c0 > AVANCO:
        raise SystemExit("glifos mais largos que o avanço da fonte")
    recortes = {c: g[r0:r1, c0:c1] for c, g in brutos.items()}
    return recortes, (r0 - origem_linha, c0 - origem_coluna)


def le_linhas(foto, arquivo_glifos):
    recortes, (dr, dc) = glifos(arquivo_glifos)
    altura, largura = next(iter(recortes.values())).shape
    rgb = imagem(foto)
    # The read-out sits in the canvas's upper left part: a lit pixel elsewhere (the marker) is
    # never taken for its text.
    for cor in CORES_TEXTO:
        aceso = np.all(rgb == cor, axis=2)
        if aceso.sum() < 50:
            continue
        pontos = np.argwhere(aceso)
        linhas = []
        for prefixo in PREFIXOS:
            achado = None
            molde = recortes[prefixo[0]]
            mr, mc = np.argwhere(molde)[0]  # first lit pixel, in reading order
            for pr, pc in pontos:
                # The raster position if this pixel is the prefix's first lit pixel.
                y, x = pr - mr - dr, pc - mc - dc
                if all(_celula(aceso, y + dr, x + dc + AVANCO * k, altura, largura) is not None and
                       np.array_equal(_celula(aceso, y + dr, x + dc + AVANCO * k, altura, largura), recortes[c])
                       for k, c in enumerate(prefixo)):
                    achado = (y, x)
                    break
            if achado is None:
                linhas = None
                break
            y, x = achado
            texto, k, brancos = "", 0, 0
            while brancos < 3:
                celula = _celula(aceso, y + dr, x + dc + AVANCO * k, altura, largura)
                if celula is None:
                    break
                # The box's right edge, or anything else that is no glyph, ends the line.
                c = next((c for c, g in recortes.items() if np.array_equal(celula, g)), None)
                if c is None:
                    break
                brancos = brancos + 1 if c == " " else 0
                texto += c
                k += 1
            linhas.append(texto.rstrip())
        if linhas:
            return linhas
    return None


def _celula(aceso, r, c, altura, largura):
    if r < 0 or c < 0 or r + altura > aceso.shape[0] or c + largura > aceso.shape[1]:
        return None
    return aceso[r:r + altura, c:c + largura]


NUMERO = r"(-?\d+\.\d{6})"
FORMATOS = (r"UTM \(x,y\): \(%s, %s\)$" % (NUMERO, NUMERO), r"Inline: %s$" % NUMERO,
            r"Crossline: %s$" % NUMERO, r"Tempo: %s$" % NUMERO, r"Valor: %s$" % NUMERO,
            r"Valor \(Byte\): (\d+)$")


def consulta(foto, arquivo_glifos, segy, eixo, posicao):
    import segyio

    linhas = le_linhas(foto, arquivo_glifos)
    if linhas is None:
        print("a leitura não aparece na vista")
        return 1
    print(" | ".join(linhas))
    valores = []
    for linha, formato in zip(linhas, FORMATOS):
        m = re.match(formato, linha)
        if not m:
            print("linha ilegível: %r" % linha)
            return 1
        valores += [float(g) for g in m.groups()]
    x, y, il, xl, t, valor, _byte = valores
    falhas = []
    proprio = {"inline": il, "crossline": xl, "tempo": t}[eixo]
    if proprio != float(posicao):
        falhas.append("a fatia %s %s foi lida como %s %g" % (eixo, posicao, eixo, proprio))
    with segyio.open(segy, iline=189, xline=193) as f:
        ilines, xlines = list(f.ilines), list(f.xlines)
        tempos = list(f.samples)
        if il not in ilines or xl not in xlines or t not in tempos:
            falhas.append("(%g, %g, %g) não é um nó do arquivo" % (il, xl, t))
        else:
            traco = ilines.index(il) * len(xlines) + xlines.index(xl)
            cabecalho = f.header[traco]
            esperado_xy = (cabecalho[segyio.su.cdpx], cabecalho[segyio.su.cdpy])
            if abs(x - esperado_xy[0]) > 1e-3 or abs(y - esperado_xy[1]) > 1e-3:
                falhas.append("UTM (%f, %f) onde o traço diz (%d, %d)" % (x, y, *esperado_xy))
            amostra = float(f.trace[traco][tempos.index(t)])
            # Bytes of the symmetric quantisation over the file's range: a value comes back
            # within 2 codes of the 127 on each side.
            maior = max(float(np.max(np.abs(tr))) for tr in f.trace)
            tolerancia = 2.2 * maior / 127
            if abs(valor - amostra) > tolerancia:
                falhas.append("valor %f onde o arquivo tem %f (tolerância %f)" % (valor, amostra, tolerancia))
            else:
                print("arquivo em (%g, %g, %g): %f" % (il, xl, t, amostra))
    for f_ in falhas:
        print(f_)
    return 1 if falhas else 0


# --- What the program's widgets say, through the accessibility bus ---------------------------
def _atspi():
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    return Atspi


def _textos(o, textos, Atspi, so_na_tela=True):
    """Adds the names of the widget and of those inside it, and their texts: each line, and the
    whole text with its line breaks as blanks (a label wraps a long message), blanks at the ends
    left out. A widget that is not showing hides all it holds (unless so_na_tela is false)."""
    try:
        if so_na_tela and not o.get_state_set().contains(Atspi.StateType.SHOWING):
            return
        textos.add(o.get_name().strip())
        if "Text" in o.get_interfaces():
            texto = Atspi.Text.get_text(o, 0, -1)
            textos.update(linha.strip() for linha in texto.split("\n"))
            textos.add(" ".join(texto.split()))
        filhos = [o.get_child_at_index(i) for i in range(o.get_child_count())]
    except Exception:  # a widget gone meanwhile (a window that closed) holds nothing
        return
    for f in filhos:
        _textos(f, textos, Atspi, so_na_tela)


def textos_na_tela():
    """The names and texts of the program's widgets on the screen."""
    Atspi = _atspi()
    mesa = Atspi.get_desktop(0)
    textos = set()
    for i in range(mesa.get_child_count()):
        app = mesa.get_child_at_index(i)
        if app is not None and app.get_name() == "tarn":
            for j in range(app.get_child_count()):
                _textos(app.get_child_at_index(j), textos, Atspi)
    textos.discard("")
    return textos


def visto(palavra, textos):
    """A word (up to a colon or an equals sign after it: a field's label) or a phrase whose words "..." (or
    "(...)") stand for any text."""
    partes = palavra.split(" ")
    if "..." not in partes and "(...)" not in partes:
        return any(t == palavra or t.rstrip(":= ") == palavra for t in textos)
    molde = re.compile(" ".join({"...": ".+?", "(...)": r"\(.+?\)"}.get(p, re.escape(p)) for p in partes))
    return any(molde.search(t) for t in textos)


def _widget(janela, nome):
    """The widget named so, on the screen, in the program's window titled so; or None."""
    Atspi = _atspi()
    mesa = Atspi.get_desktop(0)

    def procura(o):
        try:
            if not o.get_state_set().contains(Atspi.StateType.SHOWING):
                return None
            if o.get_name().strip() == nome and "Component" in o.get_interfaces():
                return o
            filhos = [o.get_child_at_index(i) for i in range(o.get_child_count())]
        except Exception:
            return None
        for f in filhos:
            achado = procura(f)
            if achado:
                return achado
        return None

    for i in range(mesa.get_child_count()):
        app = mesa.get_child_at_index(i)
        if app is None or app.get_name() != "tarn":
            continue
        for j in range(app.get_child_count()):
            w = app.get_child_at_index(j)
            if w is not None and w.get_name() == janela:
                achado = procura(w)
                if achado:
                    return achado
    return None


def onde(janela, nome):
    w = _widget(janela, nome)
    if w is None:
        return 1
    Atspi = _atspi()
    r = Atspi.Component.get_extents(w, Atspi.CoordType.SCREEN)
    print("%d %d" % (r.x + r.width // 2, r.y + r.height // 2))
    return 0


def marcado(janela, nome):
    w = _widget(janela, nome)
    return 0 if w is not None and w.get_state_set().contains(_atspi().StateType.CHECKED) else 1


def ve(palavras):
    textos = textos_na_tela()
    faltam = [p for p in palavras if not visto(p, textos)]
    for p in faltam:
        print(p)
    return 1 if faltam else 0


def escuta(caminho):
    Atspi = _atspi()
    saida = open(caminho, "a", buffering=1)

    def aberta(evento):
        textos = set()
        _textos(evento.source, textos, Atspi, so_na_tela=False)
        textos.discard("")
        saida.write("".join(t + "\n" for t in sorted(textos)))

    def renomeado(evento):
        try:
            saida.write(evento.source.get_name().strip() + "\n")
        except Exception:
            pass

    ouvinte = Atspi.EventListener.new(aberta)
    ouvinte.register("window:create")
    # A label filled after its window opened (a process window's name) is told as it changes.
    ouvinte_nomes = Atspi.EventListener.new(renomeado)
    ouvinte_nomes.register("object:property-change:accessible-name")
    Atspi.event_main()


def le(foto, x, y, largura, altura, palavra):
    import subprocess
    import tempfile

    with tempfile.NamedTemporaryFile(suffix=".png") as recorte:
        subprocess.run(["convert", foto, "-crop", "%dx%d+%d+%d" % (largura, altura, x, y), "+repage",
                        "-resize", "400%", "-colorspace", "Gray", recorte.name], check=True)
        lido = subprocess.run(["tesseract", recorte.name, "-", "--psm", "7"], check=True,
                              capture_output=True, text=True).stdout.strip()
    print(lido)
    # An icon beside the word reads as a few signs before it.
    return 0 if palavra in re.findall(r"[\w.]+", lido) else 1


def main(argv):
    if len(argv) == 3 and argv[1] == "segy":
        escreve_segy(argv[2])
    elif len(argv) == 3 and argv[1] == "partes":
        escreve_partes(argv[2])
    elif len(argv) == 8 and argv[1] == "ponto":
        print("%d %d" % ponto(argv[2], argv[3], *map(int, argv[4:8])))
    elif len(argv) == 8 and argv[1] == "bordas":
        return bordas(argv[2], argv[3], *map(int, argv[4:8]))
    elif len(argv) == 7 and argv[1] == "lista":
        print(linhas_da_lista(argv[2], *map(int, argv[3:7])))
    elif len(argv) == 4 and argv[1] == "linhas":
        linhas = le_linhas(argv[2], argv[3])
        if linhas is None:
            return 1
        print("\n".join(linhas))
    elif len(argv) == 7 and argv[1] == "consulta":
        return consulta(*argv[2:7])
    elif len(argv) >= 3 and argv[1] == "ve":
        return ve(argv[2:])
    elif len(argv) == 4 and argv[1] == "onde":
        return onde(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "marcado":
        return marcado(argv[2], argv[3])
    elif len(argv) == 8 and argv[1] == "le":
        return le(argv[2], *map(int, argv[3:7]), argv[7])
    elif len(argv) == 3 and argv[1] == "escuta":
        escuta(argv[2])
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
