// The SEG-Y reading dialog as a first-time user meets it in the real program, on an X server of
// the test's own with openbox: "Projeto" > "Criar de arquivo", a file segyio wrote typed into the
// chooser, and the dialog opened with its default key positions (193/197). Before anything is
// confirmed, its frame must say what those positions make of the file: a rev 1 file (keys at
// 189/193) named implausible with 189/193 proposed, a file keyed at 9/21 given 9/21, a single
// line named as such. The frame's lines are found on the screen's picture of the dialog, drawn
// here in the toolkit's own font.
#include "ApoioPython.h"
#include "ApoioRequisitos.h"
#include "ApoioSessaoPrograma.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

// Mesa's driver keeps a few blocks to the end of the process.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const char kDialogo[] = "Parâmetros de Leitura de Arquivo SEGY";

// A small survey segyio writes with its keys where the mode says: "rev1" (inline at 189,
// crossline at 193: 10 inlines x 12 crosslines), "9_21" (field record and CDP: 8 x 11) or
// "linha" (one line at the dialog's default positions 193/197: inline 7, crosslines 1 to 25).
const char* const SEGY_CHAVES = R"PY(
import sys, warnings
from types import SimpleNamespace
import numpy as np
import segyio
warnings.simplefilter("ignore")
caminho, modo = sys.argv[1], sys.argv[2]
chaves, ilines, xlines = {
    "rev1": ((189, 193), range(10, 20), range(100, 112)),
    "9_21": ((9, 21), range(1, 9), range(200, 211)),
    "linha": ((193, 197), [7], range(1, 26)),
}[modo]
ilines, xlines, ns = list(ilines), list(xlines), 20
layout = SimpleNamespace(format=5, endian="big", sorting=2, samples=list(range(ns)), ilines=ilines,
                         xlines=xlines, offsets=[1], iline=chaves[0], xline=chaves[1])
with segyio.create(caminho, layout) as f:
    f.bin.update(hdt=4000, hns=ns, format=5)
    i = 0
    for il in ilines:
        for xl in xlines:
            f.header[i] = {chaves[0]: il, chaves[1]: xl, 115: ns, 117: 4000, 181: 1000 + 25 * xl,
                           185: 5000 + 25 * il}
            f.trace[i] = np.sin(np.arange(ns, dtype=np.float32) * 0.3 + il + 0.1 * xl)
            i += 1
)PY";

// A picture's pixels, three bytes each.
struct Figura {
  int largura = 0, altura = 0;
  std::vector<guchar> rgb;
  const guchar* em(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * largura + x)]; }
};

Figura figuraDe(GdkPixbuf* p)
{
  Figura f;
  if (!p)
    return f;
  f.largura = gdk_pixbuf_get_width(p);
  f.altura = gdk_pixbuf_get_height(p);
  const int canais = gdk_pixbuf_get_n_channels(p), passo = gdk_pixbuf_get_rowstride(p);
  f.rgb.resize(3 * static_cast<size_t>(f.largura) * f.altura);
  for (int y = 0; y < f.altura; ++y)
    for (int x = 0; x < f.largura; ++x)
      for (int c = 0; c < 3; ++c)
        f.rgb[3 * (static_cast<size_t>(y) * f.largura + x) + c] = gdk_pixbuf_get_pixels(p)[y * passo + x * canais + c];
  return f;
}

// The picture cut down to its ink: what differs from its top left pixel (the background).
Figura tinta(const Figura& toda)
{
  Figura t;
  if (toda.largura == 0)
    return t;
  const guchar* fundo = toda.em(0, 0);
  int x0 = toda.largura, y0 = toda.altura, x1 = -1, y1 = -1;
  for (int y = 0; y < toda.altura; ++y)
    for (int x = 0; x < toda.largura; ++x) {
      const guchar* c = toda.em(x, y);
      if (c[0] != fundo[0] || c[1] != fundo[1] || c[2] != fundo[2]) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  if (x1 < 0)
    return t;
  t.largura = x1 - x0 + 1;
  t.altura = y1 - y0 + 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      t.rgb.insert(t.rgb.end(), toda.em(x, y), toda.em(x, y) + 3);
  return t;
}

// Whether the picture shows the line somewhere, pixel for pixel.
bool mostra(const Figura& tela, const Figura& linha)
{
  if (linha.largura == 0)
    return false;
  for (int y = 0; y + linha.altura <= tela.altura; ++y)
    for (int x = 0; x + linha.largura <= tela.largura; ++x) {
      bool igual = true;
      for (int j = 0; j < linha.altura && igual; ++j)
        igual = std::equal(linha.em(0, j), linha.em(0, j) + 3 * linha.largura, tela.em(x, y + j));
      if (igual)
        return true;
    }
  return false;
}

struct Caso {
  const char* modo;
  // Lines the dialog's frame must show before "Ok", each as one line of the frame.
  std::vector<std::string> linhas;
};

void PrintTo(const Caso& c, std::ostream* os)
{
  *os << c.modo;
}

class LeituraNoPrograma : public SessaoDoPrograma, public ::testing::WithParamInterface<Caso> {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    REQUER(preparaSessao(), "Xvfb, openbox e xdotool");
    REQUER(temSegyio(), "python3-segyio");
  }

  // One line of text as the program's labels draw it (a label of the toolkit's dialogs, left
  // aligned, on the dialog's background), cut down to its ink.
  static Figura linhaDesenhada(const std::string& texto)
  {
    KelElement* dialogo = KelDialog(KelVbox(KelLabel(texto.c_str()), nullptr));
    if (KelShowAt(dialogo, KEL_POS_CENTER, KEL_POS_CENTER) != 0)
      return Figura();
    GtkWidget* w = kelgtkWidget(dialogo);
    redesenhaETermina(w);
    GdkPixbuf* p = gdk_pixbuf_get_from_window(gtk_widget_get_window(w), 0, 0, gtk_widget_get_allocated_width(w),
                                              gtk_widget_get_allocated_height(w));
    const Figura toda = figuraDe(p);
    if (p)
      g_object_unref(p);
    KelDestroy(dialogo);
    return tinta(toda);
  }
};

TEST_P(LeituraNoPrograma, OQuadroDizOQueAsPosicoesFazemDoArquivoAntesDoOk)
{
  const Caso& caso = GetParam();
  const std::string pasta = pastaDeProjetoLimpa(std::string("leitura_segy_") + caso.modo);
  const std::string segy = pasta + "/" + caso.modo + ".sgy";
  ASSERT_TRUE(executaPython(pasta + "/escreve.py", SEGY_CHAVES, segy + " " + caso.modo));
  // The lines as this toolkit draws them, before the test's own server takes DISPLAY.
  std::vector<Figura> linhas;
  for (const std::string& l : caso.linhas) {
    linhas.push_back(linhaDesenhada(l));
    ASSERT_GT(linhas.back().largura, 0) << l;
  }

  iniciaTela();
  iniciaPrograma();
  ASSERT_TRUE(menuProjeto(2, "Criar projeto a partir de arquivo")) << "no chooser; on the screen:\n" << janelasNaTela();
  escolheArquivo("Criar projeto a partir de arquivo", segy);
  const std::string id = janela(kDialogo, 60);
  ASSERT_FALSE(id.empty()) << "the reading dialog never came; on the screen:\n" << janelasNaTela();

  const std::string foto = std::string("leitura_segy_") + caso.modo + ".png";
  std::vector<bool> achadas(linhas.size(), false);
  const bool todas = esperaAte(
      [&] {
        GdkPixbuf* p = fotoDaJanela(id, foto.c_str());
        const Figura tela = figuraDe(p);
        if (p)
          g_object_unref(p);
        bool faltou = false;
        for (size_t i = 0; i < linhas.size(); ++i)
          faltou |= !(achadas[i] = mostra(tela, linhas[i]));
        return !faltou;
      },
      60);
  std::string faltam;
  for (size_t i = 0; i < linhas.size(); ++i)
    if (!achadas[i])
      faltam += "\n  \"" + caso.linhas[i] + "\"";
  EXPECT_TRUE(todas) << caso.modo << ": the dialog (" << foto << " in the test output) never showed:" << faltam;
  // Nothing was confirmed: the dialog is still open, awaiting "Ok".
  EXPECT_TRUE(aberta(kDialogo, id));
}

INSTANTIATE_TEST_SUITE_P(
    ChavesDoArquivo, LeituraNoPrograma,
    ::testing::Values(
        // The crosslines read as inlines and an empty field as crosslines, as with most files
        // written today.
        Caso{"rev1",
             {"Geometria implausivel com inline no byte 193", "e crossline no byte 197: todas as crosslines",
              "valem 0 e as inlines se repetem.", "Posicoes propostas: inline no byte 189 e crossline",
              "no byte 193 (formam um grid regular nos tracos lidos;"}},
        Caso{"9_21",
             {"Geometria implausivel com inline no byte 193", "Posicoes propostas: inline no byte 9 e crossline",
              "no byte 21 (formam um grid regular nos tracos lidos;"}},
        Caso{"linha",
             {"Linha unica: todos os tracos na inline 7.", "Uma linha (2D ou arbitraria) nao e lida como volume 3D."}}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.modo); });

} // namespace
