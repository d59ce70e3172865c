#!/usr/bin/python3
"""The parts of bench/sessao_tarn.sh that read files and pictures.

  sessao_tarn.py segy ARQUIVO
      writes the session's SEG-Y: 40 inlines (101-140) x 30 crosslines (201-230) x 100 samples
      of 4 ms, IBM floats, inline and crossline at bytes 189 and 193, the trace's X and Y at 181
      and 185: three dipping reflectors and uniform noise, so that neighbouring samples differ;
      the last inline, the last crossline and the last sample hold the file's largest value
      (MARCA), which the colour table's last code shows.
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


def escreve_segy(caminho):
    import segyio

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
    # The file's layout as segyio takes it: inline-sorted, IBM floats.
    layout = SimpleNamespace(format=1, endian="big", sorting=2, iline=189, xline=193, samples=tempos,
                             ilines=INLINES, xlines=CROSSLINES, offsets=[1])
    with segyio.create(caminho, layout) as f:
        n = 0
        for a, il in enumerate(INLINES):
            for b, xl in enumerate(CROSSLINES):
                f.header[n] = {
                    segyio.su.iline: int(il), segyio.su.xline: int(xl),
                    segyio.su.cdpx: X0 + PASSO * b, segyio.su.cdpy: Y0 + PASSO * a,
                    segyio.su.scalco: 1, segyio.su.ns: AMOSTRAS, segyio.su.dt: INTERVALO,
                }
                f.trace[n] = dados[a, b].astype(np.float32)
                n += 1
        f.bin.update(hdt=INTERVALO, hns=AMOSTRAS, format=1)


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


def main(argv):
    if len(argv) == 3 and argv[1] == "segy":
        escreve_segy(argv[2])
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
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
