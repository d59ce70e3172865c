#!/usr/bin/env python3
"""The line-count check (linhas_por_arquivo.py) on small trees made here."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "linhas_por_arquivo.py")


class LinhasPorArquivoTest(unittest.TestCase):
    def roda(self, arquivos):
        """Writes the files (path -> text) and runs the check on them."""
        with tempfile.TemporaryDirectory() as raiz:
            for caminho, texto in arquivos.items():
                completo = os.path.join(raiz, caminho)
                os.makedirs(os.path.dirname(completo), exist_ok=True)
                with open(completo, "w", encoding="utf-8") as f:
                    f.write(texto)
            r = subprocess.run([sys.executable, SCRIPT, raiz], capture_output=True, text=True)
            return r.returncode, r.stdout

    def test_casos(self):
        casos = [
            # (what, files, exit status, named in the output)
            ("900 lines pass", {"src/a/A.cpp": "x\n" * 900}, 0, None),
            ("901 lines fail", {"src/a/A.cpp": "x\n" * 901}, 1, "src/a/A.cpp: 901 lines"),
            ("a last line without its newline counts", {"src/a/A.h": "x\n" * 900 + "y"}, 1, "src/a/A.h: 901 lines"),
            ("deep in a sub-folder", {"src/a/b/c/B.h": "x\n" * 1000}, 1, "src/a/b/c/B.h: 1000 lines"),
            ("blank lines count", {"src/C.cpp": "\n" * 950}, 1, "src/C.cpp: 950 lines"),
            ("other trees and kinds are not the program's sources",
             {"src/ok.cpp": "x\n", "tests/src/T.cpp": "x\n" * 2000, "src/notas.txt": "x\n" * 2000}, 0, None),
        ]
        for nome, arquivos, esperado, citado in casos:
            with self.subTest(nome):
                rc, saida = self.roda(arquivos)
                self.assertEqual(rc, esperado, saida)
                if citado:
                    self.assertIn(citado, saida)


if __name__ == "__main__":
    unittest.main()
