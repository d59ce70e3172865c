// A slice as a user sees it in the real program, on an X server of the test's own with openbox:
// a survey segyio wrote, quantised as "Quantizar" does by default and loaded as a volume of a
// saved project; the project opened ("Projeto" > "Abrir") and an inline slice made from the 3D
// view's browser ("Fatias" > "Criar"). The survey's last crossline and last sample hold its
// largest value, the rest one smaller value: the slice's outermost pixels along those two sides
// must have the colour the project's table gives that value's code, to the edge (no fringe of
// the table's first colour).
#include "ApoioPython.h"
#include "ApoioRequisitos.h"
#include "ApoioSessaoPrograma.h"

#include "ArquivoSegY.h"
#include "GridVolumetrico.h"
#include "Lut1D.h"
#include "Projeto.h"
#include "Quantizador.h"
#include "SegY.h"
#include "VolumeUChar.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Mesa's driver keeps a few blocks to the end of the process.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const char kVista[] = "Janela de Visualizacao";
// The survey: inlines 1 to 40, crosslines 1 to 30, 21 samples of 4 ms (a box near a cube).
const int INLINES = 40, CROSSLINES = 30, AMOSTRAS = 21;

// Every sample -0.5 but the last inline's, the last crossline's and the last sample's: 1.
const char* const SEGY_MARCADO = R"PY(
import sys, warnings
from types import SimpleNamespace
import numpy as np
import segyio
warnings.simplefilter("ignore")
caminho, ni, nx, ns = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
ilines, xlines = list(range(1, ni + 1)), list(range(1, nx + 1))
dados = np.full((ni, nx, ns), -0.5, dtype=np.float32)
dados[-1, :, :] = dados[:, -1, :] = dados[:, :, -1] = 1.0
layout = SimpleNamespace(format=5, endian="big", sorting=2, samples=list(range(ns)), ilines=ilines,
                         xlines=xlines, offsets=[1], iline=193, xline=197)
with segyio.create(caminho, layout) as f:
    f.bin.update(hdt=4000, hns=ns, format=5)
    i = 0
    for a, il in enumerate(ilines):
        for b, xl in enumerate(xlines):
            f.header[i] = {193: il, 197: xl, 115: ns, 117: 4000, 181: 1000 + 25 * xl, 185: 5000 + 25 * il}
            f.trace[i] = dados[a, b]
            i += 1
)PY";

using Cor = std::array<int, 3>;

// The 3D canvas in the view's picture.
const int CENA_X = 60, CENA_Y = 80, CENA_LADO = 600;

struct Figura {
  int largura = 0, altura = 0;
  std::vector<Cor> px;
  const Cor& em(int x, int y) const { return px[static_cast<size_t>(y) * largura + x]; }
};

// The picture of the window as the X server shows it, saved under the name.
Figura figura(const std::string& janela, const std::string& nome)
{
  Figura f;
  GdkPixbuf* p = fotoDaJanela(janela, nome.c_str());
  if (!p)
    return f;
  f.largura = gdk_pixbuf_get_width(p);
  f.altura = gdk_pixbuf_get_height(p);
  const int canais = gdk_pixbuf_get_n_channels(p), passo = gdk_pixbuf_get_rowstride(p);
  for (int y = 0; y < f.altura; ++y)
    for (int x = 0; x < f.largura; ++x) {
      const guchar* c = gdk_pixbuf_get_pixels(p) + y * passo + x * canais;
      f.px.push_back({c[0], c[1], c[2]});
    }
  g_object_unref(p);
  return f;
}

bool iguais(const Figura& a, const Figura& b)
{
  return a.largura == b.largura && a.altura == b.altura && a.px == b.px;
}

bool perto(const Cor& a, const Cor& b, int folga)
{
  return std::abs(a[0] - b[0]) <= folga && std::abs(a[1] - b[1]) <= folga && std::abs(a[2] - b[2]) <= folga;
}

std::string texto(const Cor& c)
{
  return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

class FatiaNoPrograma : public SessaoDoPrograma {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    REQUER(preparaSessao(), "Xvfb, openbox e xdotool");
    REQUER(temSegyio(), "python3-segyio");
  }

  // The view's picture once two in a row are the same.
  Figura parada(const std::string& vista, const std::string& nome)
  {
    Figura antes = figura(vista, nome), agora;
    esperaAte([&] {
      agora = figura(vista, nome);
      const bool igual = iguais(antes, agora);
      antes = agora;
      return igual && agora.largura > 0;
    });
    return agora;
  }

  // The first visible window of the title other than the one given.
  static std::string outra(const std::string& titulo, const std::string& excluida)
  {
    std::string achada;
    esperaAte([&] {
      std::string ids;
      if (!janelasDeTitulo(titulo, &ids))
        return false;
      size_t inicio = 0;
      while (inicio < ids.size()) {
        size_t fim = ids.find('\n', inicio);
        if (fim == std::string::npos)
          fim = ids.size();
        const std::string id = ids.substr(inicio, fim - inicio);
        if (id != excluida) {
          achada = id;
          return true;
        }
        inicio = fim + 1;
      }
      return false;
    });
    return achada;
  }
};

TEST_F(FatiaNoPrograma, AUltimaCrosslineEAUltimaAmostraTemACorDasSuasAmostras)
{
  const std::string pasta = pastaDeProjetoLimpa("fatia_programa");
  const std::string segy = pasta + "/marcado.sgy", quantizado = pasta + "/quantizado.sgy";
  ASSERT_TRUE(executaPython(pasta + "/escreve.py", SEGY_MARCADO,
                            segy + " " + std::to_string(INLINES) + " " + std::to_string(CROSSLINES) + " " +
                                std::to_string(AMOSTRAS)));
  Cor marca{}, resto{};
  {
    // "Quantizar" as it opens: symmetric, from 0 to the file's largest absolute value.
    ArquivoSegY a(new SegY(segy.c_str()));
    const GridVolumetrico g = *a.getGrid();
    ASSERT_EQ(g.getNumInlines(), INLINES);
    ASSERT_EQ(g.getNumCrosslines(), CROSSLINES);
    ASSERT_EQ(g.getNumTempos(), AMOSTRAS);
    const float menor = a.getMenorValor(), maior = a.getMaiorValor();
    Quantizador q(0.0f, std::max(std::fabs(menor), std::fabs(maior)), menor, maior, 1);
    ASSERT_TRUE(a.iniciaLeitura());
    std::unique_ptr<ArquivoVolumetrico> copia(a.quantizaTudo(&q, quantizado.c_str()));
    a.terminaLeitura();
    ASSERT_NE(copia, nullptr);
    copia.reset();
    Projeto p("bordas", pasta.c_str(), "Tempo", g);
    ArquivoSegY* arquivo = new ArquivoSegY(new SegY(quantizado.c_str()));
    p.adicionaArquivo(arquivo);
    VolumeUChar* v = new VolumeUChar(arquivo, g);
    v->setNome("cubo");
    p.adicionaVolume(v);
    // The colours the project's table gives the two values' codes.
    const float valores[2] = {1.0f, -0.5f};
    Cor* cores[2] = {&marca, &resto};
    for (int k = 0; k < 2; ++k) {
      unsigned char codigo = 0, r, gr, b, o;
      q.quantiza(&valores[k], &codigo, 1);
      p.getLut1DPadrao()->getCorOpacidadeBytes(codigo, &r, &gr, &b, &o);
      *cores[k] = {r, gr, b};
    }
    p.salva();
  }
  ASSERT_FALSE(perto(marca, resto, 40)) << "the two values must look different";

  iniciaTela();
  iniciaPrograma();
  abreProjeto(pasta + "/bordas.pcq");
  ASSERT_TRUE(projetoAberto(pasta));
  const std::string vista = janela(kVista, 30);
  ASSERT_FALSE(vista.empty()) << "no 3D view; on the screen:\n" << janelasNaTela();
  // Above the project window, which openbox may have placed over it.
  xdo("windowactivate --sync " + vista);
  const Figura antes = parada(vista, "fatia_programa_antes.png");

  // "Fatias" > "Criar" from the browser: the volume, "Inline", the middle inline.
  for (int tentativa = 0; tentativa < 4 && janela("Fatia", 1).empty(); ++tentativa) {
    xdo("key Escape");
    xdo("windowactivate --sync " + vista);
    xdo("mousemove --window " + vista + " 748 174 click 3");
    if (!esperaAte(menuAberto, 20))
      continue;
    xdo("key Down Return");
  }
  const std::string lista = janela("Fatia", 30);
  ASSERT_FALSE(lista.empty()) << "no volume list; on the screen:\n" << janelasNaTela();
  fotografaDesenhada(lista, "fatia_programa_volumes.png");
  xdo("windowfocus --sync " + lista);
  xdo("key Return");
  const std::string orientacao = outra("Fatia", lista);
  ASSERT_FALSE(orientacao.empty()) << "no orientation question; on the screen:\n" << janelasNaTela();
  fotografaDesenhada(orientacao, "fatia_programa_orientacao.png");
  xdo("mousemove --window " + orientacao + " 62 64 click 1");
  const std::string posicao = outra("Fatia", orientacao);
  ASSERT_FALSE(posicao.empty()) << "no position form; on the screen:\n" << janelasNaTela();
  xdo("windowfocus --sync " + posicao);
  xdo("key ctrl+a");
  xdo("type " + std::to_string(INLINES / 2));
  fotografaDesenhada(posicao, "fatia_programa_posicao.png");
  ASSERT_TRUE(respondeEFecha("Fatia", "Return"));

  Figura depois;
  xdo("windowactivate --sync " + vista);
  ASSERT_TRUE(esperaAte([&] {
    depois = parada(vista, "fatia_programa.png");
    return !iguais(antes, depois);
  })) << "the slice never showed";
  ASSERT_TRUE(antes.largura == depois.largura && antes.altura == depois.altura);

  // The slice: what changed on the 3D canvas (the box's edges in front of it cross it
  // unchanged). As the view's camera shows an inline slice, its last crossline is its left
  // side and its last sample its bottom.
  const int x0 = CENA_X, y0 = CENA_Y, x1 = std::min(CENA_X + CENA_LADO, depois.largura),
            y1 = std::min(CENA_Y + CENA_LADO, depois.altura);
  std::vector<Cor> esquerda, baixo;
  int pixels = 0, comResto = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (antes.em(x, y) != depois.em(x, y)) {
        ++pixels;
        comResto += perto(depois.em(x, y), resto, 6);
      }
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (antes.em(x, y) != depois.em(x, y)) {
        esquerda.push_back(depois.em(x, y));
        break;
      }
  for (int x = x0; x < x1; ++x)
    for (int y = y1 - 1; y >= y0; --y)
      if (antes.em(x, y) != depois.em(x, y)) {
        baixo.push_back(depois.em(x, y));
        break;
      }
  ASSERT_GT(pixels, 1000) << "the slice is too small to judge";
  EXPECT_GT(comResto, pixels / 2) << "the slice's inside has not the colour " << texto(resto) << " of its samples";
  // The far end of the first crossline's side reaches the bottom in a few columns.
  const struct {
    const char* lado;
    const std::vector<Cor>& cores;
  } lados[] = {{"last crossline (left)", esquerda}, {"last sample (bottom)", baixo}};
  for (const auto& l : lados) {
    int certos = 0;
    std::string outras;
    for (const Cor& c : l.cores) {
      if (perto(c, marca, 6))
        ++certos;
      else if (outras.size() < 200)
        outras += " " + texto(c);
    }
    EXPECT_GE(certos, static_cast<int>(0.9 * l.cores.size()))
        << l.lado << ": " << certos << " of " << l.cores.size() << " outermost pixels have the colour " << texto(marca)
        << " of the samples there (fatia_programa.png); others:" << outras;
  }
}

} // namespace
