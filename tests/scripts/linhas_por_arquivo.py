#!/usr/bin/env python3
"""No source of the program is a room too big to read at once: every file of src/ (.cpp and .h,
sub-folders included) has at most 900 lines. Fails (exit status 1) naming each file over it
and its count; a file that grows past the limit is split by what it does, not trimmed.

Usage: linhas_por_arquivo.py [root]   (the source tree; by default the one holding this script)
"""

import os
import sys

LIMITE = 900
EXTENSOES = (".cpp", ".h")


def linhas(caminho):
    with open(caminho, "rb") as f:
        dados = f.read()
    # A last line without its newline is a line too.
    return dados.count(b"\n") + (1 if dados and not dados.endswith(b"\n") else 0)


def principal(raiz):
    src = os.path.join(raiz, "src")
    if not os.path.isdir(src):
        print("linhas_por_arquivo: no src/ under %s" % raiz)
        return 2
    grandes = []
    for pasta, _, nomes in os.walk(src):
        for nome in sorted(nomes):
            if nome.endswith(EXTENSOES):
                caminho = os.path.join(pasta, nome)
                n = linhas(caminho)
                if n > LIMITE:
                    grandes.append((os.path.relpath(caminho, raiz), n))
    for caminho, n in sorted(grandes):
        print("%s: %d lines (at most %d)" % (caminho, n, LIMITE))
    return 1 if grandes else 0


if __name__ == "__main__":
    raiz = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    sys.exit(principal(raiz))
