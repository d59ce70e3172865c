#!/usr/bin/env python3
"""The include-arrow check (setas_includes.py) on small trees made here: what it must let pass
and each fault it must find."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "setas_includes.py")


class SetasIncludesTest(unittest.TestCase):
    def roda(self, arquivos):
        """Writes the files (path -> list of included names) and runs the check on them."""
        with tempfile.TemporaryDirectory() as raiz:
            for caminho, incluidos in arquivos.items():
                completo = os.path.join(raiz, caminho)
                os.makedirs(os.path.dirname(completo), exist_ok=True)
                with open(completo, "w", encoding="utf-8") as f:
                    for nome in incluidos:
                        f.write('#include "%s"\n' % nome)
                    f.write("#include <vector>\n")
            r = subprocess.run([sys.executable, SCRIPT, raiz], capture_output=True, text=True)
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

    def test_include_fora_das_salas_nao_conta(self):
        arquivos = dict(self.BASE)
        # Two classes of another folder that need each other are not the windows' business.
        arquivos["src/dados/X.h"] = []
        arquivos["src/dados/X.cpp"] = ["Y.h"]
        arquivos["src/dados/Y.h"] = []
        arquivos["src/dados/Y.cpp"] = ["X.h"]
        rc, saida = self.roda(arquivos)
        self.assertEqual(rc, 0, saida)


if __name__ == "__main__":
    unittest.main()
