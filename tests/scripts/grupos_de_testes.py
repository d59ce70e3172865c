#!/usr/bin/env python3
"""Every test of every group binary is chosen by exactly one of its programs' filters.

The test programs of a folder are built in groups (cmake/TarnLibrary.cmake, _tarn_test_grupos),
and ctest runs each program's tests from its group's binary, chosen by the program's suites. A
test that no filter chooses would never run; one that two choose would run twice, under two
programs' locks. Each line of the given files is: binary, program, filter (tab-separated).

  grupos_de_testes.py LIST.tsv...
"""

import re
import subprocess
import sys
from collections import defaultdict


def padrao(filtro):
    """A GoogleTest filter (positive patterns only, as the groups' are) as a regular expression."""
    partes = []
    for p in filtro.split(':'):
        partes.append(''.join('.*' if c == '*' else '.' if c == '?' else re.escape(c) for c in p))
    return re.compile('(?:%s)\\Z' % '|'.join(partes))


def testes(binario):
    # Listing runs no test and opens no display: no X server (scripts/with-xvfb runs a listing
    # without one too).
    saida = subprocess.run([binario, '--gtest_list_tests'], capture_output=True, text=True,
                           check=True, timeout=120).stdout
    suite = None
    for linha in saida.splitlines():
        if not linha.strip() or linha.startswith('Running main()'):
            continue
        nome = linha.split('#')[0].rstrip()
        if not linha.startswith(' '):
            suite = nome.strip()
        else:
            yield suite + nome.strip()


def main(args):
    listas = args
    grupos = defaultdict(list)
    for lista in listas:
        with open(lista) as f:
            for linha in f:
                if linha.strip():
                    binario, programa, filtro = linha.rstrip('\n').split('\t')
                    grupos[binario].append((programa, padrao(filtro)))
    erros = []
    total = 0
    for binario, programas in sorted(grupos.items()):
        for teste in testes(binario):
            total += 1
            quem = [p for p, r in programas if r.match(teste)]
            if len(quem) != 1:
                erros.append('%s: %s chosen by %s' % (binario, teste, ', '.join(quem) or 'no program'))
    for e in erros:
        print(e)
    print('%d groups, %d tests, %d not chosen exactly once' % (len(grupos), total, len(erros)))
    return 1 if erros or not total else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
