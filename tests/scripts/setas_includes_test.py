#!/usr/bin/env python3
"""The include-arrow check (setas_includes.py) on small trees made here: what it must let pass
and each fault it must find."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "setas_includes.py")
sys.path.insert(0, os.path.dirname(SCRIPT))
import setas_includes  # noqa: E402  (its list of the cycles still tolerated)

# The check run with another list of tolerated cycles: the script's path, the tree, the list (JSON).
RODA_COM_CONHECIDOS = """
import json, os, sys
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import setas_includes
setas_includes.CONHECIDOS = json.loads(sys.argv[3])
sys.argv = [sys.argv[1], sys.argv[2]]
sys.exit(setas_includes.main())
"""


class SetasIncludesTest(unittest.TestCase):
    def roda(self, arquivos, conhecidos=None):
        """Writes the files (path -> list of included names; a name written "<X>" is included in
        the angle form) and runs the check on them, with the list of tolerated cycles given in
        place of the script's own."""
        with tempfile.TemporaryDirectory() as raiz:
            for caminho, incluidos in arquivos.items():
                completo = os.path.join(raiz, caminho)
                os.makedirs(os.path.dirname(completo), exist_ok=True)
                with open(completo, "w", encoding="utf-8") as f:
                    for nome in incluidos:
                        f.write(('#include %s\n' if nome.startswith("<") else '#include "%s"\n') % nome)
                    f.write("#include <vector>\n")
            comando = [sys.executable, SCRIPT, raiz]
            if conhecidos is not None:
                comando = [sys.executable, "-c", RODA_COM_CONHECIDOS, SCRIPT, raiz, json.dumps(conhecidos)]
            r = subprocess.run(comando, capture_output=True, text=True)
            return r.returncode, r.stdout

    # A window and a part as the design has them: the part includes its window's header and a
    # part below it, the window's source includes its parts, a test includes a part too.
    BASE = {
        "src/janelas/JanelaProjeto.h": ["Janela.h"],
        "src/janelas/JanelaProjeto.cpp": ["JanelaProjeto.h", "janelaprojeto/Pagina.h", "janelaprojeto/Base.h"],
        "src/janelas/janelaprojeto/Base.h": ["JanelaProjeto.h"],
        "src/janelas/janelaprojeto/Base.cpp": ["Base.h"],
        "src/janelas/janelaprojeto/Pagina.h": ["Base.h"],
        "src/janelas/janelaprojeto/Pagina.cpp": ["Pagina.h", "JanelaProjeto.h"],
        "src/janelas/Popup.cpp": ["JanelaProjeto.h"],
        "src/dialogos/Janela.h": [],
        "src/dialogos/Janela.cpp": ["Janela.h"],
        "tests/src/PaginaTest.cpp": ["janelaprojeto/Pagina.h"],
    }

    def test_arvore_de_mao_unica_passa(self):
        rc, saida = self.roda(self.BASE)
        self.assertEqual(rc, 0, saida)

    def test_ciclo_entre_fontes_de_duas_classes(self):
        arquivos = dict(self.BASE)
        arquivos["src/janelas/janelaprojeto/Base.cpp"] = ["Base.h", "Pagina.h"]
        rc, saida = self.roda(arquivos)
        self.assertEqual(rc, 1, saida)
        self.assertIn("cycle of 2 files", saida)
        self.assertIn("Base.cpp:2", saida)

    def test_ciclo_de_tres_classes(self):
        arquivos = dict(self.BASE)
        arquivos["src/dialogos/A.h"] = []
        arquivos["src/dialogos/A.cpp"] = ["B.h"]
        arquivos["src/dialogos/B.h"] = []
        arquivos["src/dialogos/B.cpp"] = ["C.h"]
        arquivos["src/dialogos/C.h"] = []
        arquivos["src/dialogos/C.cpp"] = ["A.h"]
        rc, saida = self.roda(arquivos)
        self.assertEqual(rc, 1, saida)
        self.assertIn("cycle of 3 files: src/dialogos/A, src/dialogos/B, src/dialogos/C", saida)

    def test_cabecalho_da_janela_que_inclui_parte_que_o_inclui(self):
        arquivos = dict(self.BASE)
        arquivos["src/janelas/JanelaProjeto.h"] = ["Janela.h", "janelaprojeto/Base.h"]
        rc, saida = self.roda(arquivos)
        self.assertEqual(rc, 1, saida)
        self.assertIn("src/janelas/JanelaProjeto -> src/janelas/janelaprojeto/Base", saida)

    def test_parte_incluida_de_fora_da_pasta(self):
        for quem in ("src/janelas/Popup.cpp", "src/main.cpp", "src/janelas/visualizacao/Barras.cpp"):
            arquivos = dict(self.BASE)
            arquivos[quem] = ["JanelaProjeto.h", "janelaprojeto/Pagina.h"]
            rc, saida = self.roda(arquivos)
            self.assertEqual(rc, 1, quem + "\n" + saida)
            self.assertIn("%s:2 includes src/janelas/janelaprojeto/Pagina.h, a part of JanelaProjeto" % quem, saida)

    def test_ciclo_em_qualquer_pasta_e_por_qualquer_forma(self):
        # Every folder of the program is held to one-way arrows, and an include in the angle form
        # (which compiles: each code folder is an include folder) is an arrow like the quoted one.
        casos = {
            "outra pasta": {"src/dados/X.cpp": ["Y.h"], "src/dados/Y.cpp": ["X.h"]},
            "sub-pasta": {"src/cena/sub/X.cpp": ["Y.h"], "src/cena/sub/Y.cpp": ["X.h"]},
            "entre pastas": {"src/dados/X.cpp": ["Y.h"], "src/volumes/Y.cpp": ["X.h"]},
            "forma angular": {"src/dados/X.cpp": ["<Y.h>"], "src/dados/Y.cpp": ["X.h"]},
            "angular entre janelas": {"src/janelas/X.cpp": ["<Y.h>"], "src/janelas/Y.cpp": ["<X.h>"]},
        }
        for caso, novos in casos.items():
            arquivos = dict(self.BASE)
            for caminho, incluidos in novos.items():
                arquivos[caminho] = incluidos
                arquivos[caminho[:-4] + ".h"] = []
            rc, saida = self.roda(arquivos)
            self.assertEqual(rc, 1, caso + "\n" + saida)
            self.assertIn("cycle of 2 files", saida, caso)

    def test_forma_angular_nao_procura_ao_lado(self):
        # The angle form is not looked up beside the including file: a name that only a file of
        # a sub-folder holds is a system header there, not an arrow.
        arquivos = dict(self.BASE)
        arquivos["src/cena/sub/X.h"] = []
        arquivos["src/cena/sub/X.cpp"] = ["<Y.h>"]
        arquivos["src/cena/sub/Y.h"] = []
        arquivos["src/cena/sub/Y.cpp"] = ["X.h"]
        rc, saida = self.roda(arquivos)
        self.assertEqual(rc, 0, saida)

    # A cycle the tests tolerate, so that the list's rules are tried once the tree's own list is
    # empty.
    ANEL = {"anel": ["src/cena/Primeira", "src/cena/Segunda", "src/cena/Terceira"]}

    def conhecidos(self):
        """Each cycle the check still tolerates and the tests' own, planted as a ring of its
        classes: each source includes the next class's header. Run with roda(arquivos, lista)."""
        lista = dict(setas_includes.CONHECIDOS, **self.ANEL)
        for nome, membros in sorted(lista.items()):
            arquivos = dict(self.BASE)
            for i, membro in enumerate(membros):
                proximo = os.path.basename(membros[(i + 1) % len(membros)])
                arquivos[membro + ".h"] = []
                arquivos[membro + ".cpp"] = [os.path.basename(membro) + ".h", "<%s.h>" % proximo]
            yield nome, membros, arquivos, lista

    def test_ciclo_conhecido_passa_e_e_lembrado(self):
        for nome, _membros, arquivos, lista in self.conhecidos():
            rc, saida = self.roda(arquivos, lista)
            self.assertEqual(rc, 0, saida)
            self.assertIn("known cycle still to break: %s" % nome, saida)

    def test_ciclo_novo_falha_ao_lado_de_um_conhecido(self):
        for nome, _membros, arquivos, lista in self.conhecidos():
            arquivos["src/luts/X.h"] = []
            arquivos["src/luts/X.cpp"] = ["<Y.h>"]
            arquivos["src/luts/Y.h"] = []
            arquivos["src/luts/Y.cpp"] = ["X.h"]
            rc, saida = self.roda(arquivos, lista)
            self.assertEqual(rc, 1, nome + "\n" + saida)
            self.assertIn("cycle of 2 files: src/luts/X, src/luts/Y", saida)

    def test_ciclo_conhecido_que_cresceu_falha(self):
        for nome, membros, arquivos, lista in self.conhecidos():
            pasta = os.path.dirname(membros[0])
            arquivos[pasta + "/Intruso.h"] = []
            arquivos[pasta + "/Intruso.cpp"] = [os.path.basename(membros[0]) + ".h"]
            arquivos[membros[0] + ".cpp"] = arquivos[membros[0] + ".cpp"] + ["Intruso.h"]
            rc, saida = self.roda(arquivos, lista)
            self.assertEqual(rc, 1, nome + "\n" + saida)
            self.assertIn("cycle of %d files" % (len(membros) + 1), saida)
            self.assertIn("known cycle %s is no longer one" % nome, saida)

    def test_ciclo_conhecido_desfeito_sai_da_lista(self):
        for nome, membros, arquivos, lista in self.conhecidos():
            arquivos[membros[-1] + ".cpp"] = [os.path.basename(membros[-1]) + ".h"]
            rc, saida = self.roda(arquivos, lista)
            self.assertEqual(rc, 1, nome + "\n" + saida)
            self.assertIn("known cycle %s is no longer one: remove it" % nome, saida)

if __name__ == "__main__":
    unittest.main()
