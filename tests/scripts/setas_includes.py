#!/usr/bin/env python3
"""The include arrows of the program run one way.

Reads the include lines of the sources, both `#include "..."` and `#include <...>`, and fails
(exit status 1, each fault named) on:

- a cycle of any length between the files of src/ (every folder, sub-folders included). A class is its header and its source together: X.cpp including Y.h and Y.cpp
  including X.h make X and Y need each other, which is a cycle even though no header includes
  itself. A window that has a folder of parts is the exception: its source builds the parts and
  stands above them, while its header is what the parts include, so the two are separate files
  here.
- a header of a window's part (a file of janelaprojeto/, visualizacao/, janelalut2d/,
  subgrid/) included from outside that folder, except by the window itself (its .h or .cpp).
  Every source of the program (src/) is read for this; the tests and benchmarks may include parts.

An include is found as the compiler finds it: the quoted form beside the including file first,
then under each code folder of src/ (each is an include folder of its library); the angle form
under the code folders only. A name found nowhere in the tree is a system header.

The cycles the tree still holds are listed by name in CONHECIDOS: each is tolerated while its
files form exactly that cycle, and reported as still to break. A cycle that is not listed, or one
that grew or shrank, fails; so does an entry whose files no longer form a cycle, so the list only
ever gets shorter.

Usage: setas_includes.py [root]   (the source tree; by default the one holding this script)
"""

import os
import re
import sys

# Each folder of parts and its window (the path of the window's files without the extension).
PARTES = {
    "src/janelas/janelaprojeto": "src/janelas/JanelaProjeto",
    "src/janelas/visualizacao": "src/janelas/janela_visualizacao",
    "src/janelas/janelalut2d": "src/janelas/JanelaLut2D",
    "src/dialogos/subgrid": "src/dialogos/JanelaSubGrid",
    "src/janelas/janelavv": "src/janelas/JanelaVV",
    "src/janelas/edhorizonte": "src/janelas/CanvasEdHorizonte",
}
# The folders whose arrows must form no cycle: the whole program.
SALAS = ("src",)
# The cycles known and not yet broken, each named, with the classes (paths without extension) it
# runs through. Each is to break and then to leave this list; no other cycle may come in.
CONHECIDOS = {}
# The folders whose includes of parts are checked: the program. The tests and the benchmarks
# drive the parts as the user does, so they may include them.
FONTES = ("src",)
EXTENSOES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def arquivos(raiz, pasta):
    base = os.path.join(raiz, pasta)
    for dirpath, _dirs, nomes in os.walk(base):
        for nome in sorted(nomes):
            if nome.endswith(EXTENSOES):
                yield os.path.relpath(os.path.join(dirpath, nome), raiz).replace(os.sep, "/")


def includes(raiz, arquivo):
    with open(os.path.join(raiz, arquivo), encoding="utf-8", errors="replace") as f:
        for numero, linha in enumerate(f, 1):
            m = INCLUDE.match(linha)
            if m:
                yield numero, m.group(1) or m.group(2), m.group(1) is None


def resolve(raiz, pastasDeInclude, arquivo, nome, angular=False):
    """The file (relative to raiz) the include names, or None for one outside the tree (a system
    header). The quoted form looks beside the including file first; the angle form does not."""
    candidatos = ([] if angular else [os.path.dirname(arquivo)]) + pastasDeInclude
    for pasta in candidatos:
        caminho = os.path.normpath(os.path.join(pasta, nome)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(raiz, caminho)):
            return caminho
    return None


def sem_extensao(caminho):
    return os.path.splitext(caminho)[0]


def janelas():
    return set(PARTES.values())


def no(arquivo):
    """The node of the graph a file belongs to: a class (its header and source together), or the
    source of a window with parts on its own."""
    base = sem_extensao(arquivo)
    if base in janelas() and not arquivo.endswith((".h", ".hpp")):
        return arquivo
    return base


def pasta_de_partes(arquivo):
    pasta = os.path.dirname(arquivo)
    return pasta if pasta in PARTES else None


def dentro(arquivo, pastas):
    return any(arquivo == p or arquivo.startswith(p + "/") for p in pastas)


def ciclos(arestas):
    """The strongly connected components of more than one node (Tarjan's, without recursion)."""
    indice, baixo, naPilha, pilha, componentes = {}, {}, set(), [], []
    contador = [0]
    for inicio in sorted(arestas):
        if inicio in indice:
            continue
        trabalho = [(inicio, iter(sorted(arestas.get(inicio, ()))))]
        indice[inicio] = baixo[inicio] = contador[0]
        contador[0] += 1
        pilha.append(inicio)
        naPilha.add(inicio)
        while trabalho:
            v, filhos = trabalho[-1]
            avancou = False
            for w in filhos:
                if w not in indice:
                    indice[w] = baixo[w] = contador[0]
                    contador[0] += 1
                    pilha.append(w)
                    naPilha.add(w)
                    trabalho.append((w, iter(sorted(arestas.get(w, ())))))
                    avancou = True
                    break
                if w in naPilha:
                    baixo[v] = min(baixo[v], indice[w])
            if avancou:
                continue
            trabalho.pop()
            if trabalho:
                baixo[trabalho[-1][0]] = min(baixo[trabalho[-1][0]], baixo[v])
            if baixo[v] == indice[v]:
                componente = []
                while True:
                    w = pilha.pop()
                    naPilha.discard(w)
                    componente.append(w)
                    if w == v:
                        break
                if len(componente) > 1:
                    componentes.append(sorted(componente))
    return componentes


def caminho_no_ciclo(arestas, componente):
    """One cycle through the component's first node, as a list of nodes (first repeated last)."""
    membros = set(componente)
    inicio = componente[0]
    anterior = {inicio: None}
    fila = [inicio]
    while fila:
        v = fila.pop(0)
        for w in sorted(arestas.get(v, ())):
            if w not in membros:
                continue
            if w == inicio:
                caminho = [v]
                while anterior[caminho[-1]] is not None:
                    caminho.append(anterior[caminho[-1]])
                return list(reversed(caminho)) + [inicio]
            if w not in anterior:
                anterior[w] = v
                fila.append(w)
    return componente


def main():
    raiz = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    src = os.path.join(raiz, "src")
    pastasDeInclude = sorted("src/" + d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    falhas = []

    # The arrows between the classes of the windows and dialogs.
    arestas, origem = {}, {}
    for sala in SALAS:
        for arquivo in arquivos(raiz, sala):
            de = no(arquivo)
            arestas.setdefault(de, set())
            for numero, nome, angular in includes(raiz, arquivo):
                alvo = resolve(raiz, pastasDeInclude, arquivo, nome, angular)
                if alvo is None or not dentro(alvo, SALAS):
                    continue
                para = no(alvo)
                if para == de:
                    continue
                arestas[de].add(para)
                origem.setdefault((de, para), "%s:%d" % (arquivo, numero))
    pendentes = []
    vistos = set()
    for componente in ciclos(arestas):
        nome = next((n for n, membros in CONHECIDOS.items() if set(membros) == set(componente)), None)
        if nome is not None:
            vistos.add(nome)
            pendentes.append("known cycle still to break: %s (%s)" % (nome, ", ".join(componente)))
            continue
        ciclo = caminho_no_ciclo(arestas, componente)
        passos = ["%s -> %s (%s)" % (a, b, origem[(a, b)]) for a, b in zip(ciclo, ciclo[1:])]
        falhas.append("cycle of %d files: %s\n    %s" % (len(componente), ", ".join(componente), "\n    ".join(passos)))
    # A known cycle whose classes are all in the tree but no longer form it leaves the list, so
    # that it cannot come back unnoticed. (A tree without those classes has nothing to say.)
    for nome, membros in sorted(CONHECIDOS.items()):
        if nome not in vistos and all(m in arestas for m in membros):
            falhas.append("known cycle %s is no longer one: remove it from CONHECIDOS" % nome)

    # The headers of parts, included from outside their folder.
    for pasta in FONTES:
        for arquivo in arquivos(raiz, pasta):
            for numero, nome, angular in includes(raiz, arquivo):
                alvo = resolve(raiz, pastasDeInclude, arquivo, nome, angular)
                pastaAlvo = pasta_de_partes(alvo) if alvo else None
                if pastaAlvo is None or os.path.dirname(arquivo) == pastaAlvo:
                    continue
                if sem_extensao(arquivo) == PARTES[pastaAlvo]:
                    continue
                falhas.append("%s:%d includes %s, a part of %s, from outside its folder" %
                              (arquivo, numero, alvo, os.path.basename(PARTES[pastaAlvo])))

    for pendente in pendentes:
        print(pendente)
    for falha in falhas:
        print(falha)
    if falhas:
        print("%d fault(s) in the include arrows" % len(falhas))
        return 1
    if pendentes:
        print("include arrows: no new cycle (%d known still to break), no part included from outside its window"
              % len(pendentes))
        return 0
    print("include arrows: no cycle, no part included from outside its window")
    return 0


if __name__ == "__main__":
    sys.exit(main())
