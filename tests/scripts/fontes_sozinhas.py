#!/usr/bin/env python3
"""Every source of the libraries compiles alone, as the unity build never compiles it.

A unity build pastes a dozen sources into one unit: an include that one source forgot is then
given by a source before it, and the omission shows only in a build that compiles files one at
a time. This check reads the build's compile commands (CMAKE_EXPORT_COMPILE_COMMANDS), and for
each unit of a library (not the tests' groups) compiles each of its sources alone with the
unit's own command and -fsyntax-only (no code is made: the check is of the sources' text).

Exit status 1 names each source that does not compile alone, with the compiler's first lines.

Usage: fontes_sozinhas.py COMPILE_COMMANDS_JSON [JOBS]
"""

import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

INCLUIDO = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def unidades(comandos, raizDoBuild):
    """(the unit's compile command as arguments, its folder, the unit, the sources it pastes) of
    every unit of a library: the tests' groups (under the build's tests/) are left out."""
    for e in comandos:
        arquivo = e["file"]
        if "/Unity/unity_" not in arquivo.replace(os.sep, "/"):
            continue
        if os.path.relpath(arquivo, raizDoBuild).replace(os.sep, "/").startswith("tests/"):
            continue
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        with open(arquivo, encoding="utf-8", errors="replace") as f:
            fontes = INCLUIDO.findall(f.read())
        yield args, e["directory"], arquivo, fontes


def sozinho(args, pasta, unidade, fonte):
    """The command of the unit, for one of its sources, checking its text only."""
    novo = []
    pula = False
    for a in args:
        if pula:
            pula = False
            continue
        if a == "-o":
            pula = True
            continue
        if a == unidade:
            continue
        if a == "-c":
            continue
        novo.append(a)
    novo += ["-fsyntax-only", fonte]
    r = subprocess.run(novo, cwd=pasta, capture_output=True, text=True)
    return fonte, r.returncode, r.stderr


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        comandos = json.load(f)
    tarefas = int(argv[2]) if len(argv) > 2 else (os.cpu_count() or 1)
    trabalhos = []
    for args, pasta, unidade, fontes in unidades(comandos, os.path.dirname(os.path.abspath(argv[1]))):
        for fonte in fontes:
            trabalhos.append((args, pasta, unidade, fonte))
    if not trabalhos:
        print("fontes_sozinhas: no unit of a library in %s (is the build a unity build?)" % argv[1])
        return 1
    falhas = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=tarefas) as executor:
        for fonte, rc, erro in executor.map(lambda t: sozinho(*t), trabalhos):
            if rc != 0:
                primeiras = "\n    ".join(erro.strip().splitlines()[:6])
                falhas.append("%s does not compile alone:\n    %s" % (fonte, primeiras))
    for f in sorted(falhas):
        print(f)
    print("fontes_sozinhas: %d sources compiled alone, %d failed" % (len(trabalhos), len(falhas)))
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
