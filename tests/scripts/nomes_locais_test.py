#!/usr/bin/env python3
"""The check of the names a unity build would mix (scripts/nomes-locais) on small libraries made
here: what it must let pass and each clash it must name."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "nomes-locais")


class NomesLocaisTest(unittest.TestCase):
    def roda(self, fontes, opcoes=()):
        """Writes the sources (name -> text) of one library and runs the check on them."""
        with tempfile.TemporaryDirectory() as raiz:
            caminhos = []
            for nome, texto in fontes.items():
                caminho = os.path.join(raiz, nome)
                with open(caminho, "w", encoding="utf-8") as f:
                    f.write(texto)
                caminhos.append(caminho)
            r = subprocess.run([sys.executable, SCRIPT] + list(opcoes) + ["lib"] + caminhos, capture_output=True, text=True)
            return r.returncode, r.stdout

    # Two tables' byte helpers as they stood when a unit made the 2D table call the 1D one's:
    # overloads of each other, which compile together without a word.
    LUT1D = ("#include \"Lut1D.h\"\nnamespace {\nunsigned char byteDe(float v) { return v * 255.0f; }\n}\n"
             "void Lut1D::cor(float v) { c = byteDe(v); }\n")
    LUT2D = ("#include \"Lut2D.h\"\nnamespace {\nunsigned char byteDe(double v) { return v; }\n}\n"
             "void Lut2D::cor(float v) { c = byteDe(v * 255.0f + 0.5f); }\n")

    def test_helpers_de_nomes_proprios_passam(self):
        rc, saida = self.roda({"Lut1D.cpp": self.LUT1D.replace("byteDe", "byteDaFracao"), "Lut2D.cpp": self.LUT2D})
        self.assertEqual(rc, 0, saida)

    def test_sobrecarga_entre_anonimos_de_dois_arquivos(self):
        rc, saida = self.roda({"Lut1D.cpp": self.LUT1D, "Lut2D.cpp": self.LUT2D})
        self.assertEqual(rc, 1, saida)
        self.assertIn("`byteDe`", saida)
        self.assertIn("Lut1D.cpp", saida)
        self.assertIn("Lut2D.cpp", saida)

    def test_sobrecargas_externas_sem_cabecalho(self):
        a = "int arredonda(double v) { return v + 0.5; }\nint usaA() { return arredonda(2.4); }\n"
        b = "int arredonda(float v) { return v; }\nint usaB() { return arredonda(2.4f); }\n"
        rc, saida = self.roda({"a.cpp": a, "b.cpp": b})
        self.assertEqual(rc, 1, saida)
        self.assertIn("`arredonda` is defined by", saida)
        self.assertIn("a.cpp", saida)
        self.assertIn("b.cpp", saida)
        # Declared together by a header of the library: every caller sees both, in any unit.
        rc, saida = self.roda({"arredonda.h": "int arredonda(double v);\nint arredonda(float v);\n",
                               "a.cpp": "#include \"arredonda.h\"\n" + a, "b.cpp": "#include \"arredonda.h\"\n" + b})
        self.assertEqual(rc, 0, saida)

    def test_static_e_constante_de_arquivo(self):
        casos = {
            "funcao static": ("static int lado(int a) { return a; }\n", "static int lado(double a) { return 1; }\n"),
            "variavel static": ("static int lado = 1;\n", "static const char* lado = \"x\";\n"),
            "tipo anonimo": ("namespace { struct Lado { int a; }; }\n", "namespace { struct Lado { char b; }; }\n"),
            "anonimo dentro de namespace": ("namespace gr { namespace { int lado(int); } }\n",
                                            "namespace { int lado(long); }\n"),
            # A value in braces, which Ctags does not read as a variable.
            "constante de valor entre chaves": ("namespace {\nconst long lado = long{1} << 20;\n}\n",
                                                "namespace {\nconst long lado = 4;\n}\n"),
            "enumerador": ("namespace { enum Modo { LADO, FRENTE }; }\n", "namespace { const int LADO = 3; }\n"),
        }
        for caso, (a, b) in casos.items():
            with self.subTest(caso):
                rc, saida = self.roda({"a.cpp": a, "b.cpp": b})
                self.assertEqual(rc, 1, saida)
                self.assertIn("`%s`" % ("LADO" if caso == "enumerador" else
                                         "Lado" if caso == "tipo anonimo" else "lado"), saida)

    def test_local_contra_funcao_de_outro_arquivo(self):
        # The other file's function is declared in a header this one never included: in one
        # unit it is seen, and may be the better match.
        rc, saida = self.roda({"a.cpp": "namespace { int arredonda(float v) { return v; } }\n"
                                        "int usa(float v) { return arredonda(v); }\n",
                               "b.cpp": "int arredonda(double v) { return v + 0.5; }\n"})
        self.assertEqual(rc, 1, saida)
        self.assertIn("`arredonda`", saida)
        self.assertIn("b.cpp (defined)", saida)

    def test_membros_e_funcoes_dentro_de_funcoes_nao_contam(self):
        rc, saida = self.roda({
            "a.cpp": "void A::lado() {}\nnamespace { struct P { int lado; void f(); }; }\n"
                     "void g() { static int vezes = 0; ++vezes; }\n",
            "b.cpp": "void B::lado() {}\nnamespace { struct Q { int x; }; }\n"
                     "void h() { static int vezes = 1; }\n"})
        self.assertEqual(rc, 0, saida)

    def test_macro_deixada_definida(self):
        a = "#define LARGURA 4\nint f() { return LARGURA; }\n"
        b = "int g() { int LARGURA = 8; return LARGURA; }\n"
        rc, saida = self.roda({"a.cpp": a, "b.cpp": b})
        self.assertEqual(rc, 1, saida)
        self.assertIn("macro `LARGURA`", saida)
        rc, saida = self.roda({"a.cpp": a + "#undef LARGURA\n", "b.cpp": b})
        self.assertEqual(rc, 0, saida)
        # In a comment or a text the word is no use of the macro.
        rc, saida = self.roda({"a.cpp": a, "b.cpp": "// LARGURA\nconst char* t = \"LARGURA\";\n"})
        self.assertEqual(rc, 0, saida)

    def test_macro_de_ajuste_definida_igual_em_cada_arquivo(self):
        # A switch set before a system header, alike in each file, reads the same in any order.
        gl = "#define GL_GLEXT_PROTOTYPES\n#include <GL/gl.h>\n"
        rc, saida = self.roda({"a.cpp": gl, "b.cpp": gl})
        self.assertEqual(rc, 0, saida)
        rc, saida = self.roda({"a.cpp": gl, "b.cpp": "#define GL_GLEXT_PROTOTYPES 0\n"})
        self.assertEqual(rc, 1, saida)

    def test_using_namespace_no_arquivo(self):
        rc, saida = self.roda({"a.cpp": "#include \"t.h\"\nusing namespace traducao;\nint f() { return g(); }\n",
                               "b.cpp": "int h() { return 1; }\n"})
        self.assertEqual(rc, 1, saida)
        self.assertIn("using namespace traducao", saida)
        rc, saida = self.roda({"a.cpp": "int f() { using namespace traducao; return g(); }\n",
                               "b.cpp": "int h() { return 1; }\n"})
        self.assertEqual(rc, 0, saida)

    def test_using_namespace_do_ultimo_arquivo_de_uma_unidade(self):
        # A group of test files is one unit in the order given: the last one's `using` reaches
        # none, any other one's still does.
        usando = "#include \"t.h\"\nusing namespace traducao;\nint f() { return g(); }\n"
        outro = "int h() { return 1; }\n"
        rc, saida = self.roda({"b.cpp": outro, "a.cpp": usando}, ["--ultima"])
        self.assertEqual(rc, 0, saida)
        rc, saida = self.roda({"a.cpp": usando, "b.cpp": outro}, ["--ultima"])
        self.assertEqual(rc, 1, saida)
        self.assertIn("using namespace traducao", saida)

    def test_macros_do_googletest_nao_sao_nomes(self):
        # Tests in an anonymous namespace read like declarations of TEST and TEST_F.
        a = "namespace {\nTEST(Lado, Um) { }\nTEST_F(Frente, Um) { }\n}\n"
        b = "namespace {\nTEST(Costas, Dois) { }\nTEST_F(Topo, Dois) { }\n}\n"
        rc, saida = self.roda({"a.cpp": a, "b.cpp": b})
        self.assertEqual(rc, 0, saida)


if __name__ == "__main__":
    unittest.main()
